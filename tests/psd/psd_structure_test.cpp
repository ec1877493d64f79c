// The sections of written files, and files whose sections or rows do not
// hold what they declare.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "psd_layer_records.h"
#include "psd_rig.h"
#include "psd_test_file.h"

namespace psd_test {
namespace {

uint32_t BigEndian32(QByteArray const& bytes, int at)
{
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

void PutBigEndian32(QByteArray& bytes, int at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Where the layer-and-mask section's length field is in a PSD (version 1)
// file: after the header, the colour data and the resources.
int LayerAndMaskOffset(QByteArray const& bytes)
{
  int p = 26;
  p += 4 + static_cast<int>(BigEndian32(bytes, p));
  p += 4 + static_cast<int>(BigEndian32(bytes, p));
  return p;
}

// The layer-info content's own length, before any pad byte: the records,
// then every channel's data.
int64_t LayerInfoContentLength(QByteArray const& bytes)
{
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  EXPECT_TRUE(ReadPsdLayerRecords(bytes, &header, &records));
  int64_t length = header.layerDataBegin - (LayerAndMaskOffset(bytes) + 8);
  for (PsdLayerRecord const& r : records)
    for (int64_t channel : r.channelLengths)
      length += channel;
  return length;
}

// A stack of a few layers of random translucent pixels; the seed and size
// decide how long the run-length channel data comes out. With one alpha
// for the whole layer its alpha rows are single runs of two bytes while the
// colour rows stay literal (one byte more than the width): an odd number of
// rows of an even width then gives each colour channel, and the layer
// info, an odd length.
struct RandomStack : PsdRig
{
  RandomStack(int width, int height, int layers, uint32_t seed, bool oneAlpha = false) : PsdRig(width, height)
  {
    std::mt19937 rng(seed);
    for (int i = 0; i < layers; ++i) {
      LayerBitmap* layer = AddLayer("layer " + std::to_string(i), i == 0 ? 1.0f : 0.75f);
      Image* image = layer->GetImage();
      for (int k = 0; k < image->GetPixelsCount(); ++k) {
        const unsigned a = oneAlpha ? 255 : rng() % 256;
        image->GetPixelByIndex(k) = P(static_cast<unsigned char>(rng() % (a + 1)),
                                      static_cast<unsigned char>(rng() % (a + 1)),
                                      static_cast<unsigned char>(rng() % (a + 1)), static_cast<unsigned char>(a));
      }
      image->Update(image->GetWholeBox());
    }
    manager.SetCurrentLayer(0);
    manager.RenderWhole();
  }
};

// Every written section's length covers its content with its padding,
// whether the layer info comes out odd or even: an independent reader
// finds nothing broken (its warnings fail the read).
TEST(PsdStructure, WrittenSectionLengthsCoverTheirContent)
{
  QTemporaryDir dir;
  bool sawOdd = false;
  bool sawEven = false;
  struct Case
  {
    int width;
    int height;
    int layers;
    bool oneAlpha;
  };
  const Case cases[] = {{3, 4, 2, false}, {4, 3, 1, true}, {4, 3, 2, true}, {6, 5, 1, true}, {5, 3, 1, true}};
  int file = 0;
  for (Case const& c : cases) {
    SCOPED_TRACE(QString("%1 x %2, %3 layers").arg(c.width).arg(c.height).arg(c.layers).toStdString());
    RandomStack stack(c.width, c.height, c.layers, 5, c.oneAlpha);
    const QString path = dir.filePath(QString("stack%1.psd").arg(file++));
    stack.psd.Export(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    const int64_t content = LayerInfoContentLength(bytes);
    (content % 2 != 0 ? sawOdd : sawEven) = true;
    const int section = LayerAndMaskOffset(bytes);
    const uint32_t sectionLength = BigEndian32(bytes, section);
    const uint32_t infoLength = BigEndian32(bytes, section + 4);
    // The layer info, padded to an even length, then the global mask
    // info, all inside the section.
    EXPECT_EQ(infoLength % 2, 0u);
    EXPECT_GE(int64_t(infoLength), content);
    const uint32_t maskLength = BigEndian32(bytes, section + 8 + static_cast<int>(infoLength));
    EXPECT_GE(sectionLength, 4 + infoLength + 4 + maskLength);

    const QJsonObject read = ReadWithPsdTools(path);
    EXPECT_EQ(read.value("layers").toArray().size(), c.layers);
  }
  // The cases cover both parities of the layer info.
  EXPECT_TRUE(sawOdd);
  EXPECT_TRUE(sawEven);
}

// A written file whose bytes are then damaged: the reader refuses it with
// its reason before the library sees it.
TEST(PsdStructure, DamagedSectionsAndRowsAreRefusedWithTheirReason)
{
  RandomStack stack(6, 5, 2, 7);
  QTemporaryDir dir;
  const QString good = dir.filePath("good.psd");
  stack.psd.Export(good);
  QFile f(good);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  ASSERT_TRUE(ReadPsdLayerRecords(bytes, &header, &records));
  ASSERT_EQ(records.size(), 2u);

  // The section's length ends inside its layer info.
  QByteArray shortSection = bytes;
  const int section = LayerAndMaskOffset(bytes);
  PutBigEndian32(shortSection, section, BigEndian32(bytes, section) - 16);

  // The first row of the first layer's first channel declares 1 byte: its
  // run-length data goes on past that.
  QByteArray longRow = bytes;
  const int channel = static_cast<int>(header.layerDataBegin);
  ASSERT_EQ(longRow.at(channel), 0);
  ASSERT_EQ(longRow.at(channel + 1), 1) << "run-length compressed";
  ASSERT_GT(static_cast<uint8_t>(longRow[channel + 3]), 1);
  longRow[channel + 2] = 0;
  longRow[channel + 3] = 1;

  // The same row's first packet repeats a byte 128 times: within the row's
  // declared bytes, but past the end of a row 6 pixels wide.
  QByteArray pastRow = bytes;
  const int firstRow = channel + 2 + 2 * static_cast<int>(records[0].Height());
  ASSERT_EQ(6, records[0].Width());
  pastRow[firstRow] = static_cast<char>(0x81);

  struct Case
  {
    char const* what;
    QByteArray bytes;
    char const* reason;
  };
  const Case cases[] = {
    {"section past its end", shortSection, "a section of the file runs past its end"},
    {"row past its length", longRow, "a run-length row is longer than its declared length"},
    {"packet past its row", pastRow, "a run-length row decodes past the row's end"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = WriteTestFile(dir, QStringLiteral("bad.psd"), c.bytes);
    PsdRig rig(6, 5);
    try {
    rig.psd.Read(path);
    ADD_FAILURE() << "read without a word";
    } catch (std::runtime_error const& e) {
    EXPECT_EQ(std::string(e.what()),
              std::string("The file could not be read as a PSD file: ") + c.reason + ".");
  }
    EXPECT_TRUE(rig.psd.ReadPreview(path).isNull());
  }
  // The undamaged file reads.
  PsdRig rig(6, 5);
  EXPECT_EQ(rig.psd.Read(good)->GetLayers().size(), 2u);
}

// Watches a folder for the largest file that appears in it while alive.
class LargestFileWatch
{
public:
  explicit LargestFileWatch(QString const& folder)
    : mThread([this, folder] {
        while (!mStop) {
          QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
          while (it.hasNext()) {
            it.next();
            mLargest = std::max<int64_t>(mLargest, it.fileInfo().size());
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      })
  {
  }
  ~LargestFileWatch() { Stop(); }
  int64_t Stop()
  {
    mStop = true;
    if (mThread.joinable())
      mThread.join();
    return mLargest;
  }

private:
  std::atomic<bool> mStop{false};
  std::atomic<int64_t> mLargest{0};
  std::thread mThread;
};

// 40 bytes claiming 11000 x 11000 pixels with no pixel data: refused from
// the header and the file's length, before the library decodes (and fills
// its disk cache for) a picture that is not there.
TEST(PsdStructure, AHostileHeaderIsRefusedBeforeDecoding)
{
  File hostile;
  hostile.width = 11000;
  hostile.height = 11000;
  hostile.writePixels = false;
  QByteArray bytes = hostile.Build();
  bytes += QByteArray("\0\1", 2);  // run-length compressed, and nothing more
  ASSERT_EQ(bytes.size(), 40);

  QTemporaryDir dir;
  QTemporaryDir temporary;
  const QString path = WriteTestFile(dir, QStringLiteral("hostile.psd"), bytes);
  const QByteArray previousMagick = qgetenv("MAGICK_TEMPORARY_PATH");
  const QByteArray previousTmp = qgetenv("TMPDIR");
  qputenv("MAGICK_TEMPORARY_PATH", temporary.path().toUtf8());
  qputenv("TMPDIR", temporary.path().toUtf8());

  PsdRig rig(4, 3);
  LargestFileWatch watch(temporary.path());
  const auto start = std::chrono::steady_clock::now();
  const bool previewNull = rig.psd.ReadPreview(path).isNull();
  std::string readError;
  try {
    rig.psd.Read(path);
  } catch (std::runtime_error const& e) {
    readError = e.what();
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const int64_t largest = watch.Stop();
  qputenv("MAGICK_TEMPORARY_PATH", previousMagick);
  qputenv("TMPDIR", previousTmp);
  if (previousMagick.isNull())
    qunsetenv("MAGICK_TEMPORARY_PATH");
  if (previousTmp.isNull())
    qunsetenv("TMPDIR");

  EXPECT_TRUE(previewNull);
  EXPECT_EQ(readError,
            "The file could not be read as a PSD file: the picture data is shorter than the picture's size needs.");
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 1000);
  EXPECT_LT(largest, int64_t(4) << 20) << "bytes of temporary file";
}

}  // namespace
}  // namespace psd_test
