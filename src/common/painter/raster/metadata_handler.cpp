#include "metadata_handler.h"

#include <array>
#include <cstring>
#include <limits>

#include <QFile>
#include <QSaveFile>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "save_file.h"

namespace
{

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr char kKeyword[] = "Comment"; // 7 bytes, followed by a zero separator in the chunk
constexpr std::size_t kKeywordSize = 7;
// A chunk's data length is at most 2^31 - 1.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;
constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

std::uint32_t ReadBe32(unsigned char const* p)
{
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

void AppendBe32(Bytes& out, std::uint32_t v)
{
  out.push_back(static_cast<unsigned char>(v >> 24));
  out.push_back(static_cast<unsigned char>(v >> 16));
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

void Append(Bytes& out, unsigned char const* begin, unsigned char const* end)
{
  out.insert(out.end(), begin, end);
}

// Where the parts of a well-formed PNG lie. Offsets are those of a chunk's
// length field; sizes are whole chunks (12 + data length).
struct PngLayout
{
  std::size_t commentOffset = kNotFound;
  std::size_t commentSize = 0;
  std::size_t iendOffset = kNotFound;
};

// Walks every chunk from the signature to IEND. Every length is checked
// against the bytes that remain and every CRC is verified, so offsets in the
// layout can be used without further checks. Bytes after IEND are not
// examined (they are kept as they are).
bool ParsePng(unsigned char const* data, std::size_t size, PngLayout& layout)
{
  layout = PngLayout();
  if (size < sizeof(kPngSignature) || std::memcmp(data, kPngSignature, sizeof(kPngSignature)) != 0)
    return false;
  std::size_t pos = sizeof(kPngSignature);
  for (;;) {
    if (size - pos < 12)
      return false; // truncated chunk, or no IEND
    const std::uint32_t length = ReadBe32(data + pos);
    if (length > kMaxChunkLength || length > size - pos - 12)
      return false;
    unsigned char const* type = data + pos + 4;
    unsigned char const* body = data + pos + 8;
    if (MetadataHandler::Crc32(type, 4 + std::size_t(length)) != ReadBe32(body + length))
      return false;

    if (std::memcmp(type, "IEND", 4) == 0) {
      layout.iendOffset = pos;
      return true;
    }
    if (std::memcmp(type, "tEXt", 4) == 0 && length >= kKeywordSize &&
        std::memcmp(body, kKeyword, kKeywordSize) == 0) {
      if (length == kKeywordSize)
        return false; // keyword without its separator: not a valid text chunk
      if (body[kKeywordSize] == 0 && layout.commentOffset == kNotFound) {
        layout.commentOffset = pos;
        layout.commentSize = 12 + std::size_t(length);
      }
    }
    pos += 12 + std::size_t(length);
  }
}

// The file with the Comment chunk for text in it: an existing Comment chunk is
// replaced where it stands (other software may place it anywhere), otherwise
// the chunk becomes the last one before IEND. The result is parsed again
// before it is handed out.
bool BuildContentWithComment(unsigned char const* data, std::size_t size, std::string const& text, Bytes& out)
{
  PngLayout layout;
  if (!ParsePng(data, size, layout))
    return false;
  const Bytes chunk = MetadataHandler::BuildCommentChunk(text);
  if (chunk.empty())
    return false;

  const std::size_t cut = layout.commentOffset != kNotFound ? layout.commentOffset : layout.iendOffset;
  const std::size_t resume = layout.commentOffset != kNotFound ? cut + layout.commentSize : cut;
  out.clear();
  out.reserve(size - (resume - cut) + chunk.size());
  Append(out, data, data + cut);
  Append(out, chunk.data(), chunk.data() + chunk.size());
  Append(out, data + resume, data + size);

  PngLayout check;
  return ParsePng(out.data(), out.size(), check) && check.commentOffset == cut &&
         check.commentSize == chunk.size() && std::memcmp(out.data() + cut, chunk.data(), chunk.size()) == 0;
}

// The whole file, read from the stream's current position: a stream that is
// not at the start delivers fewer bytes than the file's size and fails.
bool ReadWholeFile(std::FILE* file, Bytes& out)
{
  const long start = std::ftell(file);
  if (start < 0 || std::fseek(file, 0, SEEK_END) != 0)
    return false;
  const long end = std::ftell(file);
  if (end < 0 || std::fseek(file, start, SEEK_SET) != 0)
    return false;
  out.resize(static_cast<std::size_t>(end));
  return out.empty() || MetadataHandler::ReadItems(file, out.data(), 1, out.size());
}

// The whole file named by path; false when it does not open or read.
bool ReadWholePath(QString const& path, QByteArray& out)
{
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  out = in.readAll();
  return in.error() == QFileDevice::NoError;
}

// Writes content from the start of the file and cuts the file to its length.
bool RewriteFile(std::FILE* file, Bytes const& content)
{
  if (std::fseek(file, 0, SEEK_SET) != 0)
    return false;
  if (!MetadataHandler::WriteItems(file, content.data(), 1, content.size()) || std::fflush(file) != 0)
    return false;
#ifdef _WIN32
  return _chsize_s(_fileno(file), static_cast<long long>(content.size())) == 0;
#else
  return ftruncate(fileno(file), static_cast<off_t>(content.size())) == 0;
#endif
}

// JFIF files begin with the start-of-image marker and an APP0 segment of
// length 16, which puts the comment segment at byte 20.
constexpr unsigned char kJfifStart[6] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
constexpr std::size_t kJpegCommentOffset = 20;
constexpr std::size_t kMaxJpegComment = 255;

bool IsJfifStart(unsigned char const* data, std::size_t size)
{
  return size >= kJpegCommentOffset && std::memcmp(data, kJfifStart, sizeof(kJfifStart)) == 0;
}

bool HasJpegCommentMarker(unsigned char const* data, std::size_t size)
{
  return size >= kJpegCommentOffset + 4 && data[kJpegCommentOffset] == 0xFF && data[kJpegCommentOffset + 1] == 0xFE;
}

} // namespace

MetadataHandler::MetadataHandler() : mLength(0), mBuffer(256, '\0') {}

MetadataHandler::~MetadataHandler() = default;

bool MetadataHandler::ReadItems(std::FILE* file, void* dst, std::size_t size, std::size_t count)
{
  return std::fread(dst, size, count, file) == count;
}

bool MetadataHandler::WriteItems(std::FILE* file, void const* src, std::size_t size, std::size_t count)
{
  return std::fwrite(src, size, count, file) == count;
}

void MetadataHandler::CopyBytes(void* dst, std::size_t offset, void const* src, std::size_t count)
{
  if (count > 0)
    std::memcpy(static_cast<unsigned char*>(dst) + offset, src, count);
}

std::uint32_t MetadataHandler::Crc32(unsigned char const* data, std::size_t size)
{
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i)
    c = kCrcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::vector<unsigned char> MetadataHandler::BuildCommentChunk(std::string const& text)
{
  if (text.size() > kMaxChunkLength - kKeywordSize - 1)
    return {};
  const std::uint32_t length = static_cast<std::uint32_t>(text.size() + kKeywordSize + 1);
  Bytes chunk;
  chunk.reserve(std::size_t(length) + 12);
  AppendBe32(chunk, length);
  chunk.insert(chunk.end(), {'t', 'E', 'X', 't'});
  chunk.insert(chunk.end(), kKeyword, kKeyword + kKeywordSize);
  chunk.push_back(0);
  chunk.insert(chunk.end(), text.begin(), text.end());
  AppendBe32(chunk, Crc32(chunk.data() + 4, chunk.size() - 4));
  return chunk;
}

void MetadataHandler::SetText(unsigned char const* text, std::size_t size)
{
  const void* zero = size > 0 ? std::memchr(text, 0, size) : nullptr;
  if (zero)
    size = static_cast<std::size_t>(static_cast<unsigned char const*>(zero) - text);
  if (mBuffer.size() < size + 1)
    mBuffer.resize(size + 1);
  CopyBytes(mBuffer.data(), 0, text, size);
  mBuffer[size] = '\0';
}

bool MetadataHandler::TakeComment(unsigned char const* data, std::size_t size)
{
  PngLayout layout;
  if (!ParsePng(data, size, layout) || layout.commentOffset == kNotFound)
    return false;
  // Data of the chunk: "Comment", the zero separator, the text.
  SetText(data + layout.commentOffset + 16, layout.commentSize - 20);
  return true;
}

bool MetadataHandler::ReadComment(std::FILE* file)
{
  Bytes data;
  return ReadWholeFile(file, data) && TakeComment(data.data(), data.size());
}

bool MetadataHandler::WriteComment(std::FILE* file, std::string const& text)
{
  Bytes data;
  Bytes content;
  if (!ReadWholeFile(file, data) || !BuildContentWithComment(data.data(), data.size(), text, content))
    return false;
  return RewriteFile(file, content);
}

bool MetadataHandler::WriteCommentToPath(QString const& path, std::string const& text)
{
  QByteArray data;
  return ReadWholePath(path, data) && WritePngWithComment(path, data, text);
}

bool MetadataHandler::WritePngWithComment(QString const& path, QByteArray const& png, std::string const& text)
{
  Bytes content;
  if (!BuildContentWithComment(reinterpret_cast<unsigned char const*>(png.constData()),
                               static_cast<std::size_t>(png.size()), text, content))
    return false;

  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  const qint64 size = static_cast<qint64>(content.size());
  if (out.write(reinterpret_cast<char const*>(content.data()), size) != size) {
    out.cancelWriting();
    return false;
  }
  return CommitSaveFile(out);
}

bool MetadataHandler::ReadCommentFromPath(QString const& path)
{
  QByteArray data;
  return ReadWholePath(path, data) && ReadCommentFromData(data);
}

bool MetadataHandler::ReadCommentFromData(QByteArray const& data)
{
  return TakeComment(reinterpret_cast<unsigned char const*>(data.constData()), static_cast<std::size_t>(data.size()));
}

bool MetadataHandler::HasComment(std::FILE* file)
{
  Bytes data;
  PngLayout layout;
  return ReadWholeFile(file, data) && ParsePng(data.data(), data.size(), layout) &&
         layout.commentOffset != kNotFound;
}

bool MetadataHandler::ReadJpegComment(std::FILE* file)
{
  unsigned char head[kJpegCommentOffset + 4];
  if (!ReadItems(file, head, 1, sizeof(head)) || !IsJfifStart(head, sizeof(head)))
    return false;
  if (!HasJpegCommentMarker(head, sizeof(head))) {
    SetText(nullptr, 0);
    return true;
  }
  // The length counts its own two bytes and the text.
  const std::size_t length = (std::size_t(head[22]) << 8) | head[23];
  if (length < 2)
    return false;
  Bytes text(length - 2);
  if (!text.empty() && !ReadItems(file, text.data(), 1, text.size()))
    return false;
  SetText(text.data(), text.size());
  return true;
}

bool MetadataHandler::WriteJpegComment(std::FILE* file, std::string const& text)
{
  if (text.size() > kMaxJpegComment)
    return false;
  Bytes data;
  if (!ReadWholeFile(file, data) || !IsJfifStart(data.data(), data.size()))
    return false;

  std::size_t resume = kJpegCommentOffset; // where the old file continues after the segment
  if (HasJpegCommentMarker(data.data(), data.size())) {
    const std::size_t length = (std::size_t(data[22]) << 8) | data[23];
    if (length < 2 || length > data.size() - kJpegCommentOffset - 2)
      return false;
    resume = kJpegCommentOffset + 2 + length;
  }

  // Both length bytes are written, so texts of 254 and 255 bytes are described too.
  const std::size_t length = text.size() + 2;
  Bytes content;
  content.reserve(data.size() + text.size() + 4);
  Append(content, data.data(), data.data() + kJpegCommentOffset);
  content.push_back(0xFF);
  content.push_back(0xFE);
  content.push_back(static_cast<unsigned char>(length >> 8));
  content.push_back(static_cast<unsigned char>(length & 0xFF));
  content.insert(content.end(), text.begin(), text.end());
  Append(content, data.data() + resume, data.data() + data.size());
  return RewriteFile(file, content);
}
