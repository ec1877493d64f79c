#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

// A small reader of the parts of a PSD file that the image library does not
// hand over or gets wrong: the header, and per layer record the raw blend
// key, opacity and flags (with their places in the file, so they can be
// patched) and the names. Every read is checked against the bounds of its
// section and of the file; nothing here allocates more than the file holds.

struct PsdHeader
{
  // 1 for PSD, 2 for the large-document variant.
  int version = 0;
  int channels = 0;
  int64_t width = 0;
  int64_t height = 0;
  int depth = 0;
  int colorMode = 0;
  // Set by ReadPsdLayerRecords: where the layers' channel data begins and
  // ends, and where the composite's data (its compression field) begins.
  int64_t layerDataBegin = 0;
  int64_t layerDataEnd = 0;
  int64_t imageDataBegin = 0;
};

constexpr uint8_t kPsdLayerTransparencyProtected = 0x01;
constexpr uint8_t kPsdLayerHidden = 0x02;

struct PsdLayerRecord
{
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  // Four bytes, as stored ("norm", "mul ", ...).
  QByteArray blendKey;
  uint8_t opacity = 255;
  uint8_t flags = 0;
  // Byte positions in the file.
  int64_t opacityOffset = 0;
  int64_t flagsOffset = 0;
  // The name as the record's length-prefixed string holds it.
  QByteArray pascalName;
  // The name from the record's Unicode name block, when it has one.
  bool hasUnicodeName = false;
  QString unicodeName;
  // Per channel: its id (0.. colour, -1 transparency, -2 and -3 masks) and
  // the length of its image data.
  std::vector<int16_t> channelIds;
  std::vector<int64_t> channelLengths;

  int64_t Width() const { return int64_t(right) - left; }
  int64_t Height() const { return int64_t(bottom) - top; }
  // A record without pixels: the image library leaves it out of its list.
  bool IsEmpty() const { return Width() == 0 || Height() == 0; }
  bool IsHidden() const { return (flags & kPsdLayerHidden) != 0; }
};

// False when the bytes do not start with a PSD header.
bool ReadPsdHeader(QByteArray const& bytes, PsdHeader* header);

// The header and every layer record in file order (bottom layer first).
// False when a length or count points outside its section or the file: the
// records are then not to be trusted, and reason (when given) says why. A
// file without layer records gives true and none.
bool ReadPsdLayerRecords(QByteArray const& bytes, PsdHeader* header, std::vector<PsdLayerRecord>* records,
                         QString* reason = nullptr);

// After ReadPsdLayerRecords: whether the pixel data can be what the records
// and the header declare. False, with the reason, when a layer's channel
// data runs past the end of its section, a run-length row runs past the
// length its table declares or a packet of it past the row's end, or the
// composite's data is shorter than the picture's size needs. Checked before
// the library decodes (and allocates for) anything.
bool CheckPsdPixelData(QByteArray const& bytes, PsdHeader const& header, std::vector<PsdLayerRecord> const& records,
                       QString* reason = nullptr);

// The library's writer counts the pad byte that makes an odd layer info
// even in the layer info's length, but writes neither the pad nor counts it
// in the enclosing layer-and-mask length: other readers then find the
// section broken. Puts the pad in and counts it. True when the section is
// whole (mended or not needing it), false when it cannot be walked.
bool FixPsdSectionLengths(QByteArray* bytes);

// The additional layer information block that carries a layer's name in
// UTF-16 ("8BIM", "luni", the length, the character count and the
// characters), padded to a multiple of four bytes.
QByteArray MakePsdUnicodeNameBlock(QString const& name);
