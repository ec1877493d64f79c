/*
 * Tests the low-level reader of a PSD file's header and layer records without importing anything.
 * ReadPsdLayerRecords fills a PsdHeader and a vector of PsdLayerRecord from raw bytes and returns
 * false on bytes it refuses; ReadPsdHeader reads the header alone. The files come from the same
 * File builder as the import tests, in versions 1 and 2, and are then cut or patched a byte at a
 * time to check that every length stays within the data. MakePsdUnicodeNameBlock is checked
 * against exact bytes.
 */
#include <vector>

#include <gtest/gtest.h>

#include "psd_layer_records.h"
#include "psd_test_file.h"

namespace psd_test {
namespace {

// Three records cover the awkward cases: a hidden layer whose box reaches off the canvas, an empty
// layer with a 200-byte Pascal name and no alpha, and a layer at opacity 0 with a non-ASCII
// Unicode name.
File ThreeLayers(uint16_t version)
{
  File file;
  file.version = version;
  file.width = 6;
  file.height = 5;
  Layer a = SolidLayer(-3, 1, 4, 7, Rgba{1, 2, 3, 4});
  a.blendKey = "mul ";
  a.opacity = 77;
  // 0x02 marks the layer hidden, and 0x08 is set alongside it to show that other bits do not
  // disturb that.
  a.flags = 0x08 | 0x02;
  a.pascalName = "first";
  Layer b = SolidLayer(0, 0, 0, 0, Rgba{});
  b.pascalName = QByteArray(200, 'n');
  b.withAlpha = false;
  Layer c = SolidLayer(2, 2, 3, 3, Rgba{9, 9, 9, 9});
  c.blendKey = "hMix";
  c.opacity = 0;
  // 0x09 leaves bit 0x02 clear, so c reads as visible even though other bits are set.
  c.flags = 0x09;
  c.pascalName = "odd";
  c.writeUnicodeName = true;
  c.unicodeName = QStringLiteral("Ünï ✓");
  file.layers = {a, b, c};
  return file;
}

TEST(PsdLayerRecords, ReadsWhatTheRecordsHold)
{
  for (uint16_t version : {1, 2}) {
    SCOPED_TRACE(version);
    const QByteArray bytes = ThreeLayers(version).Build();
    PsdHeader header;
    std::vector<PsdLayerRecord> records;
    ASSERT_TRUE(ReadPsdLayerRecords(bytes, &header, &records));
    EXPECT_EQ(header.version, version);
    EXPECT_EQ(header.width, 6);
    EXPECT_EQ(header.height, 5);
    EXPECT_EQ(header.depth, 8);
    EXPECT_EQ(header.colorMode, 3);
    EXPECT_EQ(header.channels, 3);
    ASSERT_EQ(records.size(), 3u);

    PsdLayerRecord const& a = records[0];
    EXPECT_EQ(a.left, -3);
    EXPECT_EQ(a.top, 1);
    EXPECT_EQ(a.right, 4);
    EXPECT_EQ(a.bottom, 7);
    // Width is right minus left, 4 - (-3) = 7; height is 7 - 1 = 6.
    EXPECT_EQ(a.Width(), 7);
    EXPECT_EQ(a.Height(), 6);
    EXPECT_EQ(a.blendKey, QByteArray("mul "));
    EXPECT_EQ(a.opacity, 77);
    EXPECT_TRUE(a.IsHidden());
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_EQ(a.pascalName, QByteArray("first"));
    EXPECT_FALSE(a.hasUnicodeName);

    EXPECT_TRUE(records[1].IsEmpty());
    EXPECT_EQ(records[1].pascalName, QByteArray(200, 'n'));

    PsdLayerRecord const& c = records[2];
    EXPECT_EQ(c.blendKey, QByteArray("hMix"));
    EXPECT_FALSE(c.IsHidden());
    EXPECT_EQ(c.flags, 0x09);
    ASSERT_TRUE(c.hasUnicodeName);
    EXPECT_EQ(c.unicodeName, QStringLiteral("Ünï ✓"));

    // The offsets name the bytes themselves, so they can be patched.
    for (PsdLayerRecord const& r : records) {
      // opacityOffset and flagsOffset index the byte in the file buffer itself, so a setting can
      // be changed by writing one byte.
      EXPECT_EQ(static_cast<uint8_t>(bytes[static_cast<int>(r.opacityOffset)]), r.opacity);
      EXPECT_EQ(static_cast<uint8_t>(bytes[static_cast<int>(r.flagsOffset)]), r.flags);
    }
  }
}

TEST(PsdLayerRecords, FilesWithoutLayers)
{
  File file;
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  EXPECT_TRUE(ReadPsdLayerRecords(file.Build(), &header, &records));
  EXPECT_TRUE(records.empty());
  // A file without pixel data still reads, with no records.
  file.writePixels = false;
  EXPECT_TRUE(ReadPsdLayerRecords(file.Build(), &header, &records));
  EXPECT_TRUE(records.empty());
}

// Every prefix of a file is either read in full or refused; none is read
// past its end (the sanitizer watches).
TEST(PsdLayerRecords, CutFilesAreRefused)
{
  for (uint16_t version : {1, 2}) {
    File file = ThreeLayers(version);
    file.writePixels = false;
    const QByteArray bytes = file.Build();
    // Tries every length from 0 up to one byte short of the whole file.
    for (int size = 0; size < bytes.size(); ++size) {
      PsdHeader header;
      std::vector<PsdLayerRecord> records;
      const QByteArray cut = bytes.left(size);
      // A cut file may be refused or read as having no records, but it must never yield records.
      EXPECT_FALSE(ReadPsdLayerRecords(cut, &header, &records) && !records.empty()) << size;
      // The header reads from 26 bytes on and never before.
      EXPECT_EQ(ReadPsdHeader(cut, &header), size >= 26) << size;
    }
  }
}

TEST(PsdLayerRecords, LengthsThatPointOutsideAreRefused)
{
  const QByteArray good = ThreeLayers(1).Build();
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  ASSERT_TRUE(ReadPsdLayerRecords(good, &header, &records));

  struct Case
  {
    char const* what;
    int offset;
    char value;
  };
  const int section = File::LayerSectionOffset();
  // Each case writes 0x7f into one byte of a length or count so that it points past the data, and
  // each must be refused.
  const std::vector<Case> cases = {
    {"layer and mask section", section, '\x7f'},
    {"layer info", section + 4, '\x7f'},
    {"layer count", section + 8, '\x7f'},
    {"a channel count", section + 10 + 16, '\x7f'},
    {"extra data", static_cast<int>(records[0].flagsOffset) + 2, '\x7f'},
    {"colour mode data", 26, '\x7f'},
    {"resources", 30, '\x7f'},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray bad = good;
    bad[c.offset] = c.value;
    EXPECT_FALSE(ReadPsdLayerRecords(bad, &header, &records));
  }

  QByteArray badSignature = good;
  // A changed signature is refused by ReadPsdHeader.
  badSignature.replace(0, 4, "8BPX");
  EXPECT_FALSE(ReadPsdHeader(badSignature, &header));
  QByteArray badVersion = good;
  // Setting byte 5 to 3 gives a version other than 1 and 2, the ones read above, and it is
  // refused.
  badVersion[5] = 3;
  EXPECT_FALSE(ReadPsdHeader(badVersion, &header));
}

// A name block that claims more characters than it holds is ignored; the
// record is still read.
TEST(PsdLayerRecords, BadNameBlockIsIgnored)
{
  File file;
  Layer l = SolidLayer(0, 0, 1, 1, Rgba{});
  l.pascalName = "name";
  l.writeUnicodeName = true;
  l.unicodeName = QStringLiteral("ab");
  file.layers = {l};
  QByteArray bytes = file.Build();
  // Eight bytes past the "luni" tag is the byte this test raises so the block claims more
  // characters than the two it holds.
  const int count = bytes.indexOf("luni") + 8;
  bytes[count] = '\x10';
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  ASSERT_TRUE(ReadPsdLayerRecords(bytes, &header, &records));
  ASSERT_EQ(records.size(), 1u);
  // The bad block is dropped, and the Pascal name is still read.
  EXPECT_FALSE(records[0].hasUnicodeName);
  EXPECT_EQ(records[0].pascalName, QByteArray("name"));
}

TEST(PsdLayerRecords, UnicodeNameBlock)
{
  // One or two characters give a 20-byte block, and an empty string gives 16 bytes.
  EXPECT_EQ(MakePsdUnicodeNameBlock(QStringLiteral("Aé")),
            QByteArray("8BIMluni\0\0\0\x08\0\0\0\x02\0A\0\xe9", 20));
  EXPECT_EQ(MakePsdUnicodeNameBlock(QStringLiteral("名")), QByteArray("8BIMluni\0\0\0\x08\0\0\0\x01\x54\x0d\0\0", 20));
  EXPECT_EQ(MakePsdUnicodeNameBlock(QString()), QByteArray("8BIMluni\0\0\0\x04\0\0\0\0", 16));
}

}  // namespace
}  // namespace psd_test
