// TGA pictures through the one reading path that Open, Import and drops
// share: every kind with its own pixels, malformed files refused, and no
// more of a file read than its header can need.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "picture_reading.h"
#include "tga_bytes.h"
#include "tga_picture.h"

namespace
{
class TgaFiles : public ::testing::Test
{
protected:
  QString Write(QString const& name, QByteArray const& bytes)
  {
    const QString path = mDir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
  }

  QTemporaryDir mDir;
};

// Named or not: without its name, our header check finds every TGA picture
// the decoder reads.
TEST_F(TgaFiles, EveryKindReadsWithItsOwnPixels)
{
  int n = 0;
  for (TgaKind const& kind : TgaKinds()) {
    SCOPED_TRACE(kind.name);
    const QByteArray bytes = TgaFile(kind);
    // A file, once with the suffix in capitals, and the same bytes held in
    // memory as a download; then both without the name of a TGA.
    const QString name = QStringLiteral("kind%1.%2").arg(n).arg(n % 2 ? "TGA" : "tga");
    const QString otherName = QStringLiteral("kind%1%2").arg(n).arg(n % 2 ? ".png" : "");
    ++n;
    const QImage fromFile = ReadPictureFile(Write(name, bytes));
    const QImage fromMemory = ReadPictureData(bytes, QStringLiteral("/images/") + name);
    const QImage fromUnnamedFile = ReadPictureFile(Write(otherName, bytes));
    const QImage fromNamelessMemory = ReadPictureData(bytes, QString());
    for (QImage const& picture : {fromFile, fromMemory, fromUnnamedFile, fromNamelessMemory}) {
      ASSERT_EQ(picture.size(), QSize(kTgaWidth, kTgaHeight));
      EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
      EXPECT_EQ(TgaVerdict(TgaStoredPixels(picture), TgaExpected(kind)), "same");
    }
  }
}

TEST_F(TgaFiles, MalformedFilesAreRefusedSayingWhy)
{
  for (BrokenTga const& broken : BrokenTgaFiles()) {
    SCOPED_TRACE(broken.name.toStdString());
    try {
      ReadPictureFile(Write(broken.name, broken.bytes));
      ADD_FAILURE() << "read";
    } catch (PictureTooLarge const& e) {
      ADD_FAILURE() << e.what();
    } catch (std::runtime_error const& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(broken.says)) << e.what();
    }
  }
  EXPECT_THROW(ReadPictureFile(Write(QStringLiteral("huge.tga"), HugeTgaHeader())), PictureTooLarge);
}

// A 2 x 2 picture followed by 1.5 GB that no header asks for: reads are
// counted, and the padding is zeros made up on the way.
class PaddedDevice : public QIODevice
{
public:
  PaddedDevice(QByteArray bytes, qint64 size) : mBytes(std::move(bytes)), mSize(size) {}

  qint64 size() const override { return mSize; }
  bool isSequential() const override { return false; }
  qint64 BytesRead() const { return mRead; }

protected:
  qint64 readData(char* data, qint64 maxSize) override
  {
    const qint64 count = std::min(maxSize, mSize - pos());
    if (count <= 0)
      return -1;
    const qint64 real = std::clamp<qint64>(mBytes.size() - pos(), 0, count);
    std::memcpy(data, mBytes.constData() + pos(), static_cast<size_t>(real));
    std::memset(data + real, 0, static_cast<size_t>(count - real));
    mRead += count;
    return count;
  }
  qint64 writeData(char const*, qint64) override { return -1; }

private:
  QByteArray mBytes;
  qint64 mSize;
  qint64 mRead = 0;
};

TEST_F(TgaFiles, AHugeFileIsReadNoFurtherThanItsHeaderNeeds)
{
  // 2 x 2 pixels, bottom row first: white and red over blue and clear.
  QByteArray raw32(18, '\0');
  raw32[2] = 2;
  raw32[12] = raw32[14] = 2;
  raw32[16] = 32;
  raw32[17] = 8;
  raw32.append("\xff\x00\x00\xff" "\x00\x00\x00\x00" "\xff\xff\xff\xff" "\x00\x00\xff\xff", 16);
  // The same as run-length packets: a raw packet of two pixels a row.
  QByteArray runs = raw32.left(18);
  runs[2] = 10;
  runs.append('\x01');
  runs.append(raw32.mid(18, 8));
  runs.append('\x01');
  runs.append(raw32.mid(26, 8));

  const qint64 padded = qint64(1536) * 1024 * 1024;
  for (QByteArray const& bytes : {raw32, runs}) {
    PaddedDevice device(bytes, padded);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const QImage picture = ReadTgaPicture(device);
    ASSERT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixel(0, 0), qRgba(255, 255, 255, 255));
    EXPECT_EQ(picture.pixel(1, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(picture.pixel(0, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(picture.pixel(1, 1)), 0);
    // The header, the place of a footer, and at most the pixels of 2 x 2
    // one-pixel packets.
    EXPECT_LE(device.BytesRead(), 18 + 26 + 4 * (1 + 4));
  }
}
} // namespace
