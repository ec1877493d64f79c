#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "picture_reading.h"

// Opening a 4000 x 3000 TGA picture with alpha, raw and run-length, bottom
// row first with the footer: our decoder, and the toolkit's own TGA reader
// on the raw file as the yardstick.
namespace
{
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

QByteArray TgaOfBands(bool runLength)
{
  QByteArray bytes(18, '\0');
  bytes[2] = static_cast<char>(runLength ? 10 : 2);
  bytes[12] = static_cast<char>(kWidth & 0xff);
  bytes[13] = static_cast<char>(kWidth >> 8);
  bytes[14] = static_cast<char>(kHeight & 0xff);
  bytes[15] = static_cast<char>(kHeight >> 8);
  bytes[16] = 32;
  bytes[17] = 8;
  bytes.reserve(18 + kWidth * kHeight * 4 + kHeight * 64);
  // Rows of soft colour in runs of 16 pixels: a painted picture's smooth
  // areas, which run-length packets shrink.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; x += 16) {
      const char pixel[4] = {static_cast<char>(x * 255 / kWidth), static_cast<char>(y & 255), 90,
                             static_cast<char>(128 + (x & 127))};
      if (runLength) {
        bytes.append(static_cast<char>(0x80 | 15));
        bytes.append(pixel, 4);
      } else {
        for (int i = 0; i < 16; ++i)
          bytes.append(pixel, 4);
      }
    }
  QByteArray footer(8, '\0');
  footer.append("TRUEVISION-XFILE.", 17);
  footer.append('\0');
  return bytes + footer;
}

struct TgaFiles
{
  QTemporaryDir dir;
  QString raw = dir.filePath(QStringLiteral("raw.tga"));
  QString runLength = dir.filePath(QStringLiteral("runs.tga"));

  TgaFiles()
  {
    for (auto const& [path, runs] : {std::pair{raw, false}, std::pair{runLength, true}}) {
      QFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write(TgaOfBands(runs));
    }
  }
};

TgaFiles& Files()
{
  static TgaFiles files;
  return files;
}

void BM_TgaOpen_Raw(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureFile(Files().raw));
}
BENCHMARK(BM_TgaOpen_Raw)->Unit(benchmark::kMillisecond);

void BM_TgaOpen_RunLength(benchmark::State& state)
{
  for (auto _ : state)
    benchmark::DoNotOptimize(ReadPictureFile(Files().runLength));
}
BENCHMARK(BM_TgaOpen_RunLength)->Unit(benchmark::kMillisecond);

void BM_TgaOpen_ToolkitReader_Raw(benchmark::State& state)
{
  for (auto _ : state) {
    QImageReader reader(Files().raw, "tga");
    benchmark::DoNotOptimize(reader.read());
  }
}
BENCHMARK(BM_TgaOpen_ToolkitReader_Raw)->Unit(benchmark::kMillisecond);
} // namespace
