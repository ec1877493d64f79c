#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// The settings text of brush presets and gradients travels in a PNG "tEXt"
// chunk with the keyword "Comment". The handler finds, adds or replaces that
// chunk; the picture itself is written and read by the toolkit.
//
// Files come from anywhere (dropped files, shared libraries), so every chunk
// of a PNG is walked with its length checked against the file and its CRC
// verified; a file that fails any check is refused and left untouched.
//
// The stream operations take a stdio stream of the whole file, positioned at
// its start ("rb" to read, "r+b" to write); the handler neither opens nor
// closes it.
class MetadataHandler
{
public:
  MetadataHandler();
  virtual ~MetadataHandler();

  // True when a Comment chunk was found; its text (up to its first zero byte)
  // is then available from GetText(). On false the text is unchanged.
  bool ReadComment(std::FILE* file);

  // Rewrites the file with a Comment chunk for text: an existing Comment chunk
  // is replaced where it stands, otherwise the chunk goes directly before IEND.
  // The new content is built and checked in memory before the first byte is
  // written; false means the file was refused or not written completely.
  bool WriteComment(std::FILE* file, std::string const& text);

  // As above for a file named by path, written to a temporary file and renamed
  // over the old one: on any failure the old file stays as it was.
  bool WriteCommentToPath(QString const& path, std::string const& text);

  // ReadComment for a file named by path; false also when it does not open.
  bool ReadCommentFromPath(QString const& path);
  // ReadComment for the bytes of a whole file already read.
  bool ReadCommentFromData(QByteArray const& data);

  // Writes the PNG file png, with the Comment chunk for text placed as
  // WriteComment places it, to path through a temporary file: false, and
  // an existing file left as it was, when png is refused or writing fails.
  static bool WritePngWithComment(QString const& path, QByteArray const& png, std::string const& text);

  // True when the file is a well-formed PNG holding a Comment chunk.
  bool HasComment(std::FILE* file);

  // The comment segment of a JFIF file, which sits at byte 20, directly after
  // the start-of-image marker and an APP0 segment of length 16. Reading a file
  // without the segment gives an empty text and true; writing refuses texts of
  // more than 255 bytes.
  bool ReadJpegComment(std::FILE* file);
  bool WriteJpegComment(std::FILE* file, std::string const& text);

  // Text of the last successful read, zero terminated.
  char const* GetText() const { return mBuffer.data(); }

  // Stream utilities: true only when all count items were transferred.
  static bool ReadItems(std::FILE* file, void* dst, std::size_t size, std::size_t count);
  static bool WriteItems(std::FILE* file, void const* src, std::size_t size, std::size_t count);
  // Copies count bytes from src to dst + offset.
  static void CopyBytes(void* dst, std::size_t offset, void const* src, std::size_t count);

  // The whole chunk for text: four-byte big-endian length (n + 8), "tEXt",
  // "Comment", a zero byte, the text, the CRC-32 of type to text. Texts longer
  // than a chunk may hold give an empty vector.
  static std::vector<unsigned char> BuildCommentChunk(std::string const& text);

  // CRC-32 as PNG uses it (reflected, initial value and final complement all ones).
  static std::uint32_t Crc32(unsigned char const* data, std::size_t size);

  int mLength;

private:
  void SetText(unsigned char const* text, std::size_t size);
  // Walks the PNG in data and keeps the text of its Comment chunk.
  bool TakeComment(unsigned char const* data, std::size_t size);

  std::vector<char> mBuffer;
};
