/*
 * Tests MetadataHandler, which stores one text under the Comment keyword in a PNG tEXt chunk or in
 * a JPEG comment segment and reads it back into the handler. Helpers build a picture with the
 * toolkit, split PNG bytes into chunks and build Comment chunks by hand, so written files can be
 * compared byte for byte. An embedded Python script, run when python3 is found, checks the
 * structure and the CRCs with its own zlib. A parameterised suite feeds damaged files to every
 * operation and requires each one to fail and to leave both the file and the handler's text
 * unchanged.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "metadata_handler.h"
#include "test_files.h"
#include "test_wait.h"

namespace
{

struct FileCloser
{
  void operator()(std::FILE* f) const
  {
    if (f)
      std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr Open(QString const& path, char const* mode)
{
  // Returns an empty pointer when fopen fails, which callers test with EXPECT_TRUE; encodeName
  // gives the path in the form the platform's fopen expects.
  return FilePtr(std::fopen(QFile::encodeName(path).constData(), mode));
}

QImage TestImage()
{
  // 7 by 5 pixels with every channel varying by position. All four channels stay within 0 to 255
  // (red at most 180, alpha at least 175), and alpha below 255 makes a lost alpha channel show in
  // comparisons.
  QImage img(7, 5, QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, qRgba(x * 30, y * 50, 200 - x * 10, 255 - y * 20));
  return img;
}

// A preview picture as the toolkit writes it, optionally with its own text chunk.
QByteArray TestPng(QString const& extraKey = QString(), QString const& extraText = QString())
{
  QImage img = TestImage();
  // With a key, the toolkit writes a text chunk of its own into the picture, which the
  // foreign-file test needs.
  if (!extraKey.isEmpty())
    img.setText(extraKey, extraText);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  EXPECT_TRUE(img.save(&buf, "PNG"));
  return bytes;
}

QByteArray Be32(quint32 v)
{
  // Big-endian, as PNG stores its length and CRC fields; for example 0x100 gives 00 00 01 00.
  QByteArray b(4, '\0');
  b[0] = char(v >> 24);
  b[1] = char(v >> 16);
  b[2] = char(v >> 8);
  b[3] = char(v);
  return b;
}

quint32 ReadBe32(QByteArray const& b, int at)
{
  // Casting to unsigned char first keeps bytes of 0x80 and above from sign-extending into the high
  // bits.
  auto u = [&](int i) { return quint32(static_cast<unsigned char>(b[at + i])); };
  return (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
}

struct Chunk
{
  // Where the chunk's length field starts; type and data exclude the length and the CRC.
  int offset;
  QByteArray type;
  QByteArray data;
};

// Structure only (no CRC): the CRCs are checked by the independent reader below.
std::vector<Chunk> Chunks(QByteArray const& png)
{
  std::vector<Chunk> out;
  // Starts past the 8-byte signature. Each chunk takes 12 bytes of length, type and CRC plus its
  // data, so the loop stops when fewer than 12 bytes remain or after IEND, which leaves any bytes
  // after IEND out.
  int pos = 8;
  while (pos + 12 <= png.size()) {
    const int len = int(ReadBe32(png, pos));
    // mid stops at the end of the array, so a length running past the file gives short data
    // instead of reading past the end.
    out.push_back({pos, png.mid(pos + 4, 4), png.mid(pos + 8, len)});
    pos += 12 + len;
    if (out.back().type == "IEND")
      break;
  }
  return out;
}

int IendOffset(QByteArray const& png)
{
  for (Chunk const& c : Chunks(png))
    if (c.type == "IEND")
      return c.offset;
  // -1 when there is no IEND chunk.
  return -1;
}

QByteArray CommentChunk(QByteArray const& text, quint32 crc)
{
  // The length is the text size plus 8, for the 7-byte keyword and its zero separator. Callers
  // pass the CRC: either the right value, or 0, which WithFixedCommentCrc later replaces or a
  // defect case keeps.
  return Be32(quint32(text.size() + 8)) + QByteArray("tEXtComment", 11) + QByteArray(1, '\0') + text + Be32(crc);
}

// Walks the file with Python's own zlib: signature, every chunk's bounds and
// CRC, IEND as the last chunk. Prints the chunk types and the Comment text.
const char* const kPyChecker = R"PY(
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
p, types, comment = 8, [], None
while True:
    assert p + 12 <= len(d), 'truncated'
    n, = struct.unpack('>I', d[p:p+4])
    t, body = d[p+4:p+8], d[p+8:p+8+n]
    assert len(body) == n, 'short chunk'
    crc, = struct.unpack('>I', d[p+8+n:p+12+n])
    assert zlib.crc32(t + body) & 0xffffffff == crc, 'crc of ' + t.decode('latin-1')
    types.append(t.decode('ascii'))
    if t == b'tEXt' and body.startswith(b'Comment\x00'):
        comment = body[8:]
    p += 12 + n
    if t == b'IEND':
        break
assert p == len(d), 'bytes after IEND'
print(' '.join(types))
print(len(comment) if comment is not None else -1)
print(zlib.crc32(comment) & 0xffffffff if comment is not None else 0)
)PY";

// Runs the independent checker; returns its output or fails the test.
QString PythonCheck(QString const& python, QString const& dir, QString const& png)
{
  // The script is written once per directory and reused by later calls.
  const QString script = dir + "/check_png.py";
  QFile s(script);
  if (!s.exists()) {
    EXPECT_TRUE(s.open(QIODevice::WriteOnly));
    s.write(kPyChecker);
    s.close();
  }
  QProcess p;
  p.start(python, {script, png});
  // Fails the test when the script does not finish within the wait limit or exits non-zero; the
  // reason for a failed assertion comes from standard error. The output is trimmed so that
  // splitting on newlines gives exactly three lines.
  EXPECT_TRUE(p.waitForFinished(kWaitLimitMs));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

class PngChunk : public ::testing::Test
{
protected:
  // Each test gets its own temporary directory, which is removed with the fixture.
  void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

  QString Path(QString const& name) const { return mDir.path() + "/" + name; }

  QString NewPng(QString const& name, QByteArray const& bytes)
  {
    const QString p = Path(name);
    WriteAll(p, bytes);
    return p;
  }

  static bool Write(QString const& path, std::string const& text)
  {
    // r+b opens for reading and writing and keeps the existing bytes, so the handler edits the
    // file in place.
    FilePtr f = Open(path, "r+b");
    EXPECT_TRUE(f);
    MetadataHandler h;
    return h.WriteComment(f.get(), text);
  }

  static bool Read(QString const& path, std::string& text)
  {
    FilePtr f = Open(path, "rb");
    EXPECT_TRUE(f);
    MetadataHandler h;
    const bool ok = h.ReadComment(f.get());
    // text is left untouched when the read fails, so callers can check that it was not
    // overwritten.
    if (ok)
      text = h.GetText();
    return ok;
  }

  QTemporaryDir mDir;
};

} // namespace

TEST(PngChunkCrc, MatchesKnownValues)
{
  // Check value of the CRC-32 used by PNG and zlib.
  const char* nine = "123456789";
  EXPECT_EQ(MetadataHandler::Crc32(reinterpret_cast<unsigned char const*>(nine), 9), 0xCBF43926u);
  // With length 0 the pointer may be null, and the CRC is 0.
  EXPECT_EQ(MetadataHandler::Crc32(nullptr, 0), 0u);
  const unsigned char iend[4] = {'I', 'E', 'N', 'D'};
  // The CRC of the bare IEND type, the same four bytes that end every IEND chunk, matched again in
  // the foreign-file test.
  EXPECT_EQ(MetadataHandler::Crc32(iend, 4), 0xAE426082u);
}

TEST_F(PngChunk, ShortTextIsInsertedBeforeIendWithExactBytes)
{
  const QByteArray original = TestPng();
  const int iend = IendOffset(original);
  ASSERT_GT(iend, 0);
  const QString path = NewPng("abc.png", original);

  ASSERT_TRUE(Write(path, "abc"));
  // The only change allowed is the new chunk spliced in right before IEND; comparing hex strings
  // makes a mismatch readable.
  const QByteArray expected = original.left(iend) + CommentChunk("abc", 0x4EEF5B1Eu) + original.mid(iend);
  EXPECT_EQ(ReadAll(path).toHex().toStdString(), expected.toHex().toStdString());

  std::string text = "unchanged";
  ASSERT_TRUE(Read(path, text));
  EXPECT_EQ(text, "abc");
  QImage loaded;
  ASSERT_TRUE(loaded.load(path));
  EXPECT_EQ(loaded.text("Comment"), "abc"); // a chunk after the picture data lands in the image's texts
}

TEST_F(PngChunk, EmptyTextGivesTwentyByteChunk)
{
  const QByteArray original = TestPng();
  const int iend = IendOffset(original);
  const QString path = NewPng("empty.png", original);

  ASSERT_TRUE(Write(path, ""));
  // 4 bytes of length, 4 of type, 8 of keyword and separator and 4 of CRC: 20 bytes when there is
  // no text.
  EXPECT_EQ(ReadAll(path), original.left(iend) + CommentChunk("", 0xF6CC96BFu) + original.mid(iend));

  std::string text = "unchanged";
  ASSERT_TRUE(Read(path, text));
  EXPECT_EQ(text, "");
  FilePtr f = Open(path, "rb");
  // A Comment with empty text still counts as present.
  EXPECT_TRUE(MetadataHandler().HasComment(f.get()));
}

TEST_F(PngChunk, RewritingReplacesTheOneCommentChunk)
{
  const QString path = NewPng("rewrite.png", TestPng());
  ASSERT_TRUE(Write(path, "abc"));
  const qint64 first = QFileInfo(path).size();

  ASSERT_TRUE(Write(path, "abcdef"));
  // Three more text bytes grow the file by exactly three, so the old chunk was replaced, not kept
  // beside a new one.
  EXPECT_EQ(QFileInfo(path).size(), first + 3);
  const std::vector<Chunk> chunks = Chunks(ReadAll(path));
  int comments = 0;
  for (Chunk const& c : chunks)
    comments += c.type == "tEXt" && c.data.startsWith(QByteArray("Comment", 8));
  EXPECT_EQ(comments, 1);
  ASSERT_GE(chunks.size(), 2u);
  // The replacement still sits last, right before IEND.
  EXPECT_EQ(chunks[chunks.size() - 2].type, "tEXt");
  EXPECT_EQ(chunks[chunks.size() - 2].data, QByteArray("Comment\0abcdef", 14));

  ASSERT_TRUE(Write(path, "abc")); // shorter content shortens the file
  EXPECT_EQ(QFileInfo(path).size(), first);
  std::string text;
  ASSERT_TRUE(Read(path, text));
  EXPECT_EQ(text, "abc");
}

TEST_F(PngChunk, LengthsUpToAndBeyondOneByteRoundTrip)
{
  const QString python = QStandardPaths::findExecutable("python3");
  struct Case
  {
    int size;
    quint32 lengthField;
  };
  // 247 is the longest text whose length fits one byte; longer ones (a full
  // brush preset) need the whole four-byte field.
  for (Case c : {Case{247, 0xFFu}, Case{248, 0x100u}, Case{5000, 5008u}, Case{70000, 70008u}}) {
    SCOPED_TRACE(c.size);
    std::string text;
    for (int i = 0; i < c.size; ++i)
      text.push_back(char('A' + i % 26));
    // Four ASCII letters become four non-ASCII bytes, so the size stays at c.size.
    text.replace(10, 4, "\xC3\xA9\xC3\xA9"); // UTF-8 bytes pass unchanged
    const QString path = NewPng(QString("long%1.png").arg(c.size), TestPng());
    ASSERT_TRUE(Write(path, text));

    const QByteArray bytes = ReadAll(path);
    const std::vector<Chunk> chunks = Chunks(bytes);
    ASSERT_GE(chunks.size(), 2u);
    // The length field of the chunk just before IEND is the text size plus 8: 247 gives 0xFF, 248
    // gives 0x100, 5000 gives 5008.
    EXPECT_EQ(ReadBe32(bytes, chunks[chunks.size() - 2].offset), c.lengthField);

    std::string back;
    ASSERT_TRUE(Read(path, back));
    EXPECT_TRUE(back == text) << "read back " << back.size() << " bytes";

    QImage loaded;
    ASSERT_TRUE(loaded.load(path));
    // The added chunk leaves the picture unchanged, compared in the pixel format it was built in.
    EXPECT_EQ(loaded.convertToFormat(QImage::Format_ARGB32), TestImage());
    // Text chunks are Latin-1 to other readers; the bytes must come back unchanged.
    EXPECT_TRUE(loaded.text("Comment").toLatin1().toStdString() == text);

    if (!python.isEmpty()) {
      const QStringList out = PythonCheck(python, mDir.path(), path).split('\n');
      ASSERT_EQ(out.size(), 3);
      // The Comment chunk must be the last chunk before IEND, and the length and CRC that Python
      // reads must match the text written.
      EXPECT_TRUE(out[0].endsWith("tEXt IEND")) << out[0].toStdString();
      EXPECT_EQ(out[1].toInt(), c.size);
      EXPECT_EQ(out[2].toUInt(), MetadataHandler::Crc32(reinterpret_cast<unsigned char const*>(text.data()),
                                                         text.size()));
    }
  }
}

TEST_F(PngChunk, WrittenFilesPassAnIndependentReader)
{
  const QString python = QStandardPaths::findExecutable("python3");
  if (python.isEmpty())
    GTEST_SKIP() << "python3 not found";
  const QString path = NewPng("checked.png", TestPng());
  ASSERT_TRUE(Write(path, "V|150|first"));
  // Two writes, the second one longer, must leave a single tEXt chunk between the image data and
  // IEND whose text is 24 bytes, the length of the second text.
  ASSERT_TRUE(Write(path, "V|150|second, and longer"));
  const QStringList out = PythonCheck(python, mDir.path(), path).split('\n');
  ASSERT_EQ(out.size(), 3);
  EXPECT_TRUE(out[0].startsWith("IHDR ")) << out[0].toStdString();
  EXPECT_TRUE(out[0].endsWith(" IDAT tEXt IEND")) << out[0].toStdString();
  EXPECT_EQ(out[1].toInt(), 24);
}

TEST_F(PngChunk, ForeignCommentChunkIsReplacedWhereItStands)
{
  // Another program's file: Comment right after IHDR, then other text, the
  // picture data and bytes after IEND. Only the Comment chunk may change.
  const QByteArray base = TestPng("Author", "Someone");
  const std::vector<Chunk> baseChunks = Chunks(base);
  ASSERT_EQ(baseChunks[0].type, "IHDR");
  // Offset of the chunk after IHDR, where the foreign Comment chunk goes.
  const int afterIhdr = baseChunks[1].offset;
  const QByteArray old = CommentChunk("old text", 0);
  // Bytes appended after IEND must survive the write.
  QByteArray foreign = base.left(afterIhdr) + old + base.mid(afterIhdr) + QByteArray("trailer");
  // Give the inserted chunk its proper CRC.
  const QByteArray crcInput = old.mid(4, old.size() - 8);
  const quint32 crc =
    MetadataHandler::Crc32(reinterpret_cast<unsigned char const*>(crcInput.constData()), crcInput.size());
  // The CRC field starts 4 bytes before the end of the inserted chunk.
  foreign.replace(afterIhdr + old.size() - 4, 4, Be32(crc));
  const QString path = NewPng("foreign.png", foreign);

  std::string text;
  ASSERT_TRUE(Read(path, text));
  EXPECT_EQ(text, "old text");

  ASSERT_TRUE(Write(path, "brand new text"));
  const QByteArray after = ReadAll(path);
  std::vector<Chunk> expected = Chunks(foreign);
  std::vector<Chunk> actual = Chunks(after);
  // Same chunk count and order: the chunk at index 1 is replaced in place and nothing is added
  // before IEND.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].type, expected[i].type);
    if (i == 1)
      EXPECT_EQ(actual[i].data, QByteArray("Comment\0brand new text", 22));
    else
      EXPECT_EQ(actual[i].data, expected[i].data);
  }
  // IEND with the CRC checked in MatchesKnownValues, then the untouched trailer.
  EXPECT_TRUE(after.endsWith("IEND\xAE\x42\x60\x82trailer"));
  ASSERT_TRUE(Read(path, text));
  EXPECT_EQ(text, "brand new text");

  QImageReader reader(path);
  // Another reader still sees both texts and the same pixels.
  EXPECT_EQ(reader.text("Author"), "Someone");
  EXPECT_EQ(reader.text("Comment"), "brand new text");
  EXPECT_EQ(reader.read().convertToFormat(QImage::Format_ARGB32), TestImage());
}

TEST_F(PngChunk, FileWithoutCommentReadsFalseAndKeepsText)
{
  const QString with = NewPng("with.png", TestPng());
  ASSERT_TRUE(Write(with, "kept"));
  const QString without = NewPng("without.png", TestPng("Author", "Someone"));

  MetadataHandler h;
  FilePtr f1 = Open(with, "rb");
  ASSERT_TRUE(h.ReadComment(f1.get()));
  FilePtr f2 = Open(without, "rb");
  // A failed read leaves the text from the previous successful one.
  EXPECT_FALSE(h.ReadComment(f2.get()));
  EXPECT_STREQ(h.GetText(), "kept");
  FilePtr f3 = Open(without, "rb");
  EXPECT_FALSE(h.HasComment(f3.get()));
}

TEST_F(PngChunk, StreamNotAtStartFailsEverywhere)
{
  const QString path = NewPng("offset.png", TestPng());
  ASSERT_TRUE(Write(path, "abc"));
  const QByteArray before = ReadAll(path);

  MetadataHandler h;
  FilePtr f = Open(path, "r+b");
  // Every operation expects the stream at the start of the file; one byte in, all three fail and
  // the write changes nothing.
  ASSERT_EQ(std::fseek(f.get(), 1, SEEK_SET), 0);
  EXPECT_FALSE(h.ReadComment(f.get()));
  ASSERT_EQ(std::fseek(f.get(), 1, SEEK_SET), 0);
  EXPECT_FALSE(h.HasComment(f.get()));
  ASSERT_EQ(std::fseek(f.get(), 1, SEEK_SET), 0);
  EXPECT_FALSE(h.WriteComment(f.get(), "xyz"));
  f.reset();
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(PngChunk, ReadOnlyStreamReportsFailedWriteAndKeepsFile)
{
  const QByteArray original = TestPng();
  const QString path = NewPng("readonly.png", original);
  FilePtr f = Open(path, "rb");
  // On a read-only stream the write fails and the file keeps its bytes.
  EXPECT_FALSE(MetadataHandler().WriteComment(f.get(), "abc"));
  f.reset();
  EXPECT_EQ(ReadAll(path), original);
}

TEST_F(PngChunk, PathFormWritesTheSameBytes)
{
  const QString viaStream = NewPng("stream.png", TestPng());
  const QString viaPath = NewPng("path.png", TestPng());
  // 3000 bytes of text need a length field wider than one byte.
  const std::string text(3000, 'x');
  ASSERT_TRUE(Write(viaStream, text));
  MetadataHandler h;
  ASSERT_TRUE(h.WriteCommentToPath(viaPath, text));
  // The path form writes the same bytes as the stream form and can later shorten the text.
  EXPECT_EQ(ReadAll(viaPath), ReadAll(viaStream));
  ASSERT_TRUE(h.WriteCommentToPath(viaPath, "short"));
  std::string back;
  ASSERT_TRUE(Read(viaPath, back));
  EXPECT_EQ(back, "short");
  // A missing path fails without creating the file.
  EXPECT_FALSE(h.WriteCommentToPath(Path("missing.png"), "abc"));
  EXPECT_FALSE(QFile::exists(Path("missing.png")));
}

// ---- Malformed files: every operation refuses them and changes nothing. ----

namespace
{

// A valid preset-style file: the toolkit's picture with a Comment chunk before IEND.
QByteArray GoodPresetPng()
{
  const QByteArray png = TestPng();
  const int iend = IendOffset(png);
  // The CRC is left at 0 here; WithFixedCommentCrc sets the right value, and bad_comment_crc keeps
  // the 0.
  return png.left(iend) + CommentChunk("V|150|preset", 0) + png.mid(iend);
}

QByteArray WithFixedCommentCrc(QByteArray png)
{
  // Recomputes the CRC of every tEXt chunk over type plus data and writes it right after the data,
  // at offset + 8 + data size.
  for (Chunk const& c : Chunks(png)) {
    if (c.type == "tEXt") {
      const QByteArray in = c.type + c.data;
      png.replace(c.offset + 8 + c.data.size(), 4,
                  Be32(MetadataHandler::Crc32(reinterpret_cast<unsigned char const*>(in.constData()), in.size())));
    }
  }
  return png;
}

struct BadCase
{
  const char* name;
  // Builds the damaged bytes; the captureless lambdas below convert to this plain function
  // pointer.
  QByteArray (*make)();
};

int CommentOffset(QByteArray const& png)
{
  for (Chunk const& c : Chunks(png))
    if (c.type == "tEXt")
      return c.offset;
  // -1 when there is no tEXt chunk.
  return -1;
}

// Most cases start from the file that GoodFileIsAccepted accepts and break one thing in it.
const BadCase kBadCases[] = {
  {"empty_file", [] { return QByteArray(); }},
  {"signature_only", [] { return WithFixedCommentCrc(GoodPresetPng()).left(8); }},
  {"not_a_png_signature",
   [] {
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     // Damages the second byte of the signature.
     b[1] = 'X';
     return b;
   }},
  {"length_field_cut_short",
   [] {
     // The file ends two bytes into a chunk's length field.
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     // Keeps only two bytes of the Comment chunk's length field.
     return b.left(CommentOffset(b) + 2);
   }},
  {"comment_text_past_end_of_file",
   [] {
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     // Claims 0x400 data bytes for the Comment chunk, more than the file holds after it.
     b.replace(CommentOffset(b), 4, Be32(0x400));
     return b;
   }},
  {"comment_length_below_keyword",
   [] {
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     // A length of 4 cannot hold the 7-byte keyword and its separator.
     b.replace(CommentOffset(b), 4, Be32(4));
     return b;
   }},
  {"comment_without_separator",
   [] {
     // "Comment" and nothing else: a text chunk needs its zero separator.
     const QByteArray png = TestPng();
     const int iend = IendOffset(png);
     // Length 7 covers the keyword alone; the CRC field is 0 until WithFixedCommentCrc sets it.
     QByteArray chunk = Be32(7) + QByteArray("tEXtComment") + Be32(0);
     return WithFixedCommentCrc(png.left(iend) + chunk + png.mid(iend));
   }},
  {"chunk_length_over_2_gib",
   [] {
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     // A length field near the top of the 32-bit range, above 2 GiB.
     b.replace(CommentOffset(b), 4, Be32(0xFFFFFFF0u));
     return b;
   }},
  {"bad_comment_crc", [] { return GoodPresetPng(); }}, // CRC field left at zero
  {"bad_image_data_crc",
   [] {
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     for (Chunk const& c : Chunks(b))
       if (c.type == "IDAT")
         b[c.offset + 8] = char(b[c.offset + 8] ^ 0x01);
     return b;
   }},
  {"missing_iend",
   [] {
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     // Cuts the file right before IEND.
     return b.left(IendOffset(b));
   }},
  {"truncated_iend",
   [] {
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     // Drops the last two bytes, half of IEND's CRC.
     return b.left(b.size() - 2);
   }},
  {"truncated_in_image_data",
   [] {
     QByteArray b = WithFixedCommentCrc(GoodPresetPng());
     // Cuts the file five bytes before the Comment chunk, inside the CRC and last data byte of the
     // chunk ahead of it.
     return b.left(CommentOffset(b) - 5);
   }},
};

class PngChunkMalformed : public ::testing::TestWithParam<BadCase>
{
};

} // namespace

TEST(PngChunkMalformedFixture, GoodFileIsAccepted)
{
  // The defects below are made from this file, so it must itself be accepted.
  QTemporaryDir dir;
  const QString path = dir.path() + "/good.png";
  WriteAll(path, WithFixedCommentCrc(GoodPresetPng()));
  FilePtr f = Open(path, "rb");
  MetadataHandler h;
  ASSERT_TRUE(h.ReadComment(f.get()));
  EXPECT_STREQ(h.GetText(), "V|150|preset");
}

TEST_P(PngChunkMalformed, IsRefusedAndLeftUnchanged)
{
  QTemporaryDir dir;
  const QString path = dir.path() + "/" + GetParam().name + ".png";
  const QByteArray bad = GetParam().make();
  WriteAll(path, bad);

  // A handler that already holds a text keeps it.
  const QString good = dir.path() + "/good.png";
  WriteAll(good, WithFixedCommentCrc(GoodPresetPng()));
  MetadataHandler h;
  FilePtr g = Open(good, "rb");
  // The handler now holds the good file's text, which every failed read below must keep.
  ASSERT_TRUE(h.ReadComment(g.get()));

  FilePtr r = Open(path, "rb");
  EXPECT_FALSE(h.ReadComment(r.get()));
  EXPECT_STREQ(h.GetText(), "V|150|preset");
  FilePtr r2 = Open(path, "rb");
  EXPECT_FALSE(h.HasComment(r2.get()));

  FilePtr w = Open(path, "r+b");
  EXPECT_FALSE(h.WriteComment(w.get(), "new text"));
  w.reset();
  // The failed write leaves the bad file byte for byte as it was, and so does the path form below.
  EXPECT_EQ(ReadAll(path), bad);

  EXPECT_FALSE(h.WriteCommentToPath(path, "new text"));
  EXPECT_EQ(ReadAll(path), bad);
}

INSTANTIATE_TEST_SUITE_P(Defects, PngChunkMalformed, ::testing::ValuesIn(kBadCases),
                         [](::testing::TestParamInfo<BadCase> const& info) { return std::string(info.param.name); });

// ---- JPEG comment segment ----

namespace
{

// Start-of-image and a JFIF APP0 segment of length 16, then a stand-in for
// the rest of the file.
QByteArray JfifBytes()
{
  const unsigned char head[20] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F',
                                  0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
  // The handler's comment segment goes at offset 20, right after this 20-byte head.
  return QByteArray(reinterpret_cast<char const*>(head), 20) + QByteArray("\xFF\xDB rest of file \xFF\xD9");
}

} // namespace

TEST_F(PngChunk, JpegCommentInsertReplaceAndRead)
{
  const QByteArray original = JfifBytes();
  const QString path = NewPng("c.jpg", original);
  MetadataHandler h;

  {
    FilePtr f = Open(path, "rb");
    // A file with no comment segment still reads successfully, with empty text.
    ASSERT_TRUE(h.ReadJpegComment(f.get()));
    EXPECT_STREQ(h.GetText(), "");
  }
  {
    FilePtr f = Open(path, "r+b");
    // Each stream is opened in its own scope, so it is closed before the file is read back.
    ASSERT_TRUE(h.WriteJpegComment(f.get(), "hello"));
  }
  // The segment's length field counts its own two bytes: 5 text bytes plus 2 gives 7, inserted at
  // offset 20.
  EXPECT_EQ(ReadAll(path), original.left(20) + QByteArray("\xFF\xFE\x00\x07hello", 9) + original.mid(20));
  {
    FilePtr f = Open(path, "r+b");
    ASSERT_TRUE(h.WriteJpegComment(f.get(), "hi"));
  }
  // Rewriting replaces the segment: 2 plus 2 gives 4, and the file shrinks.
  EXPECT_EQ(ReadAll(path), original.left(20) + QByteArray("\xFF\xFE\x00\x04hi", 6) + original.mid(20));
  {
    FilePtr f = Open(path, "rb");
    ASSERT_TRUE(h.ReadJpegComment(f.get()));
    EXPECT_STREQ(h.GetText(), "hi");
  }

  // 255 bytes needs both length bytes (257); 256 is refused.
  const std::string longest(255, 'q');
  {
    FilePtr f = Open(path, "r+b");
    ASSERT_TRUE(h.WriteJpegComment(f.get(), longest));
  }
  // 255 plus 2 is 257, which is 0x0101 across the two length bytes.
  EXPECT_EQ(ReadAll(path).mid(20, 4), QByteArray("\xFF\xFE\x01\x01", 4));
  {
    FilePtr f = Open(path, "rb");
    ASSERT_TRUE(h.ReadJpegComment(f.get()));
    EXPECT_EQ(std::string(h.GetText()), longest);
  }
  const QByteArray before = ReadAll(path);
  {
    FilePtr f = Open(path, "r+b");
    EXPECT_FALSE(h.WriteJpegComment(f.get(), std::string(256, 'q')));
  }
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(PngChunk, JpegCommentRefusesMalformedFiles)
{
  // The comment segment claims 0x40 bytes, but the file ends five bytes after its length field.
  QByteArray pastEnd = JfifBytes().left(20) + QByteArray("\xFF\xFE\x00\x40short", 9);
  QByteArray notJfif = JfifBytes();
  notJfif[3] = char(0xE1); // an APP1 segment first: byte 20 is no segment boundary
  // The third case cuts the file inside the first segment; every case is refused by both read and
  // write and left unchanged.
  for (QByteArray const& bad : {pastEnd, notJfif, JfifBytes().left(12)}) {
    const QString path = NewPng("bad.jpg", bad);
    MetadataHandler h;
    FilePtr r = Open(path, "rb");
    EXPECT_FALSE(h.ReadJpegComment(r.get()));
    FilePtr w = Open(path, "r+b");
    EXPECT_FALSE(h.WriteJpegComment(w.get(), "text"));
    w.reset();
    EXPECT_EQ(ReadAll(path), bad);
  }
}

TEST_F(PngChunk, JpegWithCommentStillLoads)
{
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  ASSERT_TRUE(TestImage().save(&buf, "JPG"));
  // The toolkit's JPEG starts with the same start-of-image and 16-byte JFIF segment head as
  // JfifBytes.
  ASSERT_EQ(bytes.left(6), QByteArray("\xFF\xD8\xFF\xE0\x00\x10", 6));
  const QString path = NewPng("real.jpg", bytes);
  MetadataHandler h;
  {
    FilePtr f = Open(path, "r+b");
    ASSERT_TRUE(h.WriteJpegComment(f.get(), "a comment"));
  }
  QImage loaded;
  // The image still loads at its size after the comment is added, and the comment reads back.
  ASSERT_TRUE(loaded.load(path));
  EXPECT_EQ(loaded.size(), TestImage().size());
  FilePtr f = Open(path, "rb");
  ASSERT_TRUE(h.ReadJpegComment(f.get()));
  EXPECT_STREQ(h.GetText(), "a comment");
}
