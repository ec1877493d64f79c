/*
 * Takes one fuzz input through the preset decoder. The mode byte chooses where the text comes from
 * and how it is decoded into a fresh flame brush; the brush is then encoded again, and the new
 * text must carry the expected start and end and decode into a second brush.
 */
#include "preset_fuzz_input.h"

#include <cstdio>
#include <vector>

#include <QColor>
#include <QString>

#include "brush_preset.h"
#include "flame_brush_rig.h"
#include "gradient.h"
#include "metadata_handler.h"

namespace
{

// The Comment text of a file held in memory, through the stream reader.
bool ReadCommentOf(const std::uint8_t* data, std::size_t size, QString& text)
{
  if (size == 0)
    return false;
  // fmemopen takes a non-const buffer, so it is given a copy of the input.
  std::vector<std::uint8_t> copy(data, data + size);
  std::FILE* stream = fmemopen(copy.data(), copy.size(), "rb");
  if (!stream)
    return false;
  MetadataHandler handler;
  // The handler looks for a Comment text in the stream, and the text is set only when one is
  // found.
  const bool found = handler.ReadComment(stream);
  std::fclose(stream);
  if (found)
    text = QString::fromUtf8(handler.GetText());
  return found;
}

}  // namespace

bool RunPresetFuzzInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return true;
  const std::uint8_t mode = data[0];
  const bool applyBlendMode = (mode & 1) != 0;
  const bool fromFile = (mode & 2) != 0;
  const bool withoutOutputs = (mode & 4) != 0;

  BrushPreset preset;
  if (fromFile) {
    // A file without a Comment does not count as a failure: the input passes.
    if (!ReadCommentOf(data + 1, size - 1, preset.mMetadata))
      return true;
  } else {
    // The bytes after the mode byte are taken, as they are, as UTF-8 preset text.
    preset.mMetadata = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  }

  FlameBrushRig rig;
  unsigned char colour[4] = {1, 2, 3, 4};
  Gradient gradient(QColor(0, 0, 0, 0));
  bool isBasic = false;
  // Null outputs check that Decode copes when it has no colour, gradient or flag to write.
  if (withoutOutputs)
    preset.Decode(rig.flame.get(), applyBlendMode, static_cast<unsigned char*>(nullptr), nullptr, nullptr);
  else
    preset.Decode(rig.flame.get(), applyBlendMode, colour, &gradient, &isBasic);

  // Whatever the text did to the brush and the colour source, writing them
  // out again gives a text that reads back.
  BrushPreset again;
  // Encoding uses whatever colour, gradient and flag the decode left, or their starting values.
  again.Encode(rig.flame.get(), colour, &gradient, isBasic);
  FlameBrushRig other;
  return again.mMetadata.startsWith(QLatin1String("V|150|")) && again.mMetadata.endsWith(QLatin1String("|END")) &&
         again.Decode(other.flame.get(), true, colour, &gradient, &isBasic);
}
