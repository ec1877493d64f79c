/*
 * Feeds one fuzzer input through the document reader in stages of growing cost: the thumbnail and
 * header, then the content alone, then a full load onto a core painter. A loaded document is
 * saved, its header is read back and checked against that load, and it is loaded again onto a
 * second painter whose layers must match the first. A read that fails is allowed as long as it
 * leaves nothing behind; only a broken invariant gives false.
 */
#include "artwork_fuzz_input.h"

#include <cmath>

#include <QFile>
#include <QTemporaryDir>

#include "artwork_file.h"
#include "artwork_xml.h"
#include "core_painter.h"
#include "image_resolution.h"
#include "layer_bitmap.h"

namespace
{
// Largest canvas area taken from a header: 64 by 64 is 4096 and is kept, while 65 by 64 falls back
// to 8 by 8.
constexpr int64_t kMaxFuzzPixels = 4096;

bool SameLayers(CorePainter& first, CorePainter& second)
{
  LayerManager& a = *first.manager;
  LayerManager& b = *second.manager;
  if (a.GetLayersCount() != b.GetLayersCount())
    return false;
  for (int i = 0; i < a.GetLayersCount(); ++i) {
    auto* la = dynamic_cast<LayerBitmap*>(a.GetLayerAt(i));
    auto* lb = dynamic_cast<LayerBitmap*>(b.GetLayerAt(i));
    if (!la || !lb)
      return false;
    Image const& ia = *la->GetImage();
    Image const& ib = *lb->GetImage();
    if (ia.GetPixelsCount() != ib.GetPixelsCount())
      return false;
    for (int p = 0; p < ia.GetPixelsCount(); ++p)
      if (ia.GetPixels()[p] != ib.GetPixels()[p])
        return false;
    auto& pa = la->GetParameters();
    auto& pb = lb->GetParameters();
    // Six significant digits of a value within 0 to 1.
    if (std::fabs(pa.GetFloat(LayerParameterIds::OPACITY)->mValue - pb.GetFloat(LayerParameterIds::OPACITY)->mValue) >
        1e-6f)
      return false;
    if (pa.GetBool(LayerParameterIds::VISIBLE)->mValue != pb.GetBool(LayerParameterIds::VISIBLE)->mValue ||
        pa.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue != pb.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue)
      return false;
    // The first name is passed through what XML can hold before the compare, since the second
    // stack was loaded from the saved copy.
    if (XmlStorableText(la->mName) != lb->mName)
      return false;
  }
  return true;
}

// Loads the file onto an empty stack of a canvas of the size.
bool LoadFresh(CorePainter& painter, QString const& path, QSize size, int safeBoundary)
{
  painter.SetupNewArtwork(size.width(), size.height(), {}, false);
  // Clearing drops the two default layers of a new artwork, so a failed load can be seen as an
  // empty stack.
  painter.manager->Clear();
  painter.canvas->mSafeBoundary = safeBoundary;
  return ArtworkFile(&painter).Load(path);
}
}  // namespace

bool RunArtworkFuzzInput(const std::uint8_t* data, std::size_t size)
{
  // Static, so every input of the run reuses the same folder and overwrites its two files; when no
  // folder or file can be made, the input is skipped as passing.
  static QTemporaryDir dir;
  if (!dir.isValid())
    return true;
  const QString input = dir.filePath("input.bva");
  {
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<char const*>(data), qint64(size)) != qint64(size))
      return true;
  }

  ArtworkFile::ReadThumbnail(input);
  QSize canvas(8, 8);
  int layers = 0;
  int safeBoundary = 0;
  if (!ArtworkFile(nullptr).ReadInfo(input, canvas, layers, safeBoundary) ||
      int64_t(canvas.width()) * canvas.height() > kMaxFuzzPixels) {
    canvas = QSize(8, 8);
    safeBoundary = 0;
  }

  // Most inputs fail here, before any core exists.
  {
    ArtworkContent content;
    if (!ArtworkFile(nullptr).ReadContent(input, canvas.width(), canvas.height(), content))
      return content.layers.empty();
  }

  // A document that does not load changes nothing.
  CorePainter first(1, 1);
  if (!LoadFresh(first, input, canvas, safeBoundary))
    return first.manager->GetLayersCount() == 0;

  const QString saved = dir.filePath("saved.bva");
  try {
    ArtworkFile(&first).Save(saved, first.GetQImageSaveWithSafeBoundary());
  } catch (std::exception const&) {
    return false;
  }
  QSize savedSize;
  int count = 0;
  int boundary = 0;
  if (!ArtworkFile(nullptr).ReadInfo(saved, savedSize, count, boundary) || savedSize != canvas || count != first.manager->GetLayersCount() ||
      boundary != safeBoundary)
    return false;
  CorePainter second(1, 1);
  if (!LoadFresh(second, saved, savedSize, boundary) || !SameLayers(first, second))
    return false;
  // Resolution is compared in dots per meter, and only when there are layers.
  if (count > 0 &&
      DotsPerMeterFromDpi(second.canvas->mResolution) != DotsPerMeterFromDpi(first.canvas->mResolution))
    return false;
  return true;
}
