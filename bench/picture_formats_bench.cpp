#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "picture_reading.h"

// What matching a picture to the formats the program reads costs when a
// large picture is opened: a 4000 x 3000 PNG through the reading path, and
// the same file through the toolkit's reader left to guess its format as
// the yardstick; a TGA held in memory with and without a name, which our
// header check then stands in for; and the refusal of a file of another
// format.
namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

QImage Bands()
{
  QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < kWidth; ++x)
      line[x] = qRgba(x * 255 / kWidth, y & 255, 90, 128 + (x & 127));
  }
  return picture;
}

QByteArray TgaOf(QImage const& picture)
{
  QByteArray bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = static_cast<char>(kWidth & 0xff);
  bytes[13] = static_cast<char>(kWidth >> 8);
  bytes[14] = static_cast<char>(kHeight & 0xff);
  bytes[15] = static_cast<char>(kHeight >> 8);
  bytes[16] = 32;
  bytes[17] = 8 | 0x20;
  for (int y = 0; y < kHeight; ++y)
    bytes.append(reinterpret_cast<char const*>(picture.constScanLine(y)), kWidth * 4);
  return bytes;
}

struct Pictures
{
  QTemporaryDir dir;
  QString png = dir.filePath(QStringLiteral("bands.png"));
  QByteArray tga;
  // A flat PSD of the same size: the header is all the refusal reads.
  QString psd = dir.filePath(QStringLiteral("bands.psd"));

  Pictures()
  {
    const QImage picture = Bands();
    QImageWriter(png, "png").write(picture);
    tga = TgaOf(picture);
    QFile file(psd);
    file.open(QIODevice::WriteOnly);
    QByteArray header("8BPS\0\1\0\0\0\0\0\0\0\4", 14);
    for (int v : {kHeight, kWidth}) {
      for (int shift = 24; shift >= 0; shift -= 8)
        header.append(static_cast<char>((v >> shift) & 0xff));
    }
    header.append("\0\x08\0\x03", 4);
    file.write(header + QByteArray(12 + 2 + qint64(kWidth) * kHeight * 4, '\0'));
  }
};

Pictures& Files()
{
  static Pictures pictures;
  return pictures;
}

void BM_PictureOpen_Png(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureFile(Files().png));
}
BENCHMARK(BM_PictureOpen_Png)->Unit(benchmark::kMillisecond);

void BM_PictureOpen_Png_GuessingReader(benchmark::State& state)
{
  for (auto _ : state) {
    QImageReader reader(Files().png);
    benchmark::DoNotOptimize(reader.read());
  }
}
BENCHMARK(BM_PictureOpen_Png_GuessingReader)->Unit(benchmark::kMillisecond);

void BM_PictureData_Tga_Named(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureData(Files().tga, QStringLiteral("/images/bands.tga")));
}
BENCHMARK(BM_PictureData_Tga_Named)->Unit(benchmark::kMillisecond);

void BM_PictureData_Tga_Nameless(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureData(Files().tga, QString()));
}
BENCHMARK(BM_PictureData_Tga_Nameless)->Unit(benchmark::kMillisecond);

void BM_PictureOpen_OtherFormatRefused(benchmark::State& state)
{
  for (auto _ : state) {
    try {
      ReadPictureFile(Files().psd);
    } catch (UnlistedPictureFormat const&) {
    }
  }
}
BENCHMARK(BM_PictureOpen_OtherFormatRefused)->Unit(benchmark::kMicrosecond);
} // namespace
