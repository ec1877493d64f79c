#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QPixmap>
#include <QString>

#include "bounding_box.h"
#include "color_mix_mode.h"

class Image;
class PainterQtInterface;
namespace Magick
{
class Image;
}

// A layered PSD file read in full and checked, not yet part of any artwork:
// the open command reads a file into one of these first, so a file that
// cannot be read changes nothing, and only then sets up the new artwork and
// adds the layers.
class PsdLayerStack
{
public:
  // What one layer will be, bottom layer first.
  struct Layer
  {
    QString name;
    ColorMixMode::Enum blendMode = ColorMixMode::NORMAL;
    float opacity = 1.0f;
    bool visible = true;
    // Where the layer's top-left pixel lands on the canvas.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
  };

  PsdLayerStack();
  ~PsdLayerStack();
  PsdLayerStack(PsdLayerStack const&) = delete;
  PsdLayerStack& operator=(PsdLayerStack const&) = delete;

  // The canvas size the file asks for.
  int GetWidth() const { return mWidth; }
  int GetHeight() const { return mHeight; }
  std::vector<Layer> const& GetLayers() const { return mLayers; }

private:
  friend class PsdLayers;
  struct Pixels;

  int mWidth = 0;
  int mHeight = 0;
  std::vector<Layer> mLayers;
  std::unique_ptr<Pixels> mpPixels;
};

// Reads and writes layered PSD files through the image library. Writing
// hands the library the composite of the canvas inside its safe boundary,
// then one image per layer from the bottom of the stack to the top, each
// with its name, opacity, visibility and blend mode; reading turns every
// layer image of a file into a new bitmap layer.
//
// The library never sees a file name (it would read prefixes, patterns and
// pipes in one): files are read through the toolkit with a size cap and
// handed over as bytes with the format fixed to PSD, and a written file is
// saved from memory, atomically. What the library's PSD coder cannot say
// (hidden layers, blend keys on reading, names beyond Latin-1) is read from
// and patched into the bytes by a small bounds-checked record reader.
//
// Errors are thrown as std::runtime_error with a text for the user.
class PsdLayers
{
public:
  // Not owned; it outlives this object.
  explicit PsdLayers(PainterQtInterface* painter);

  static QString GetExtension() { return QStringLiteral("psd"); }

  // The largest file read.
  static constexpr qint64 kMaxFileBytes = qint64(1) << 30;

  // The picture's width and height. True, or throws when the file cannot
  // be read as a PSD file.
  bool Ping(QString const& path, int size[2]);

  // Reads the whole file and checks it against the canvas limits, the
  // library's limits and the memory the layers will take. Throws with a
  // message; changes nothing either way.
  std::unique_ptr<PsdLayerStack> Read(QString const& path);

  // Adds the stack's layers to the current artwork through the layers
  // model, bottom layer first, each above the one before; the top one ends
  // current. False when the model could not create a layer (it has told the
  // user): the import ends there and the layers made so far stay.
  bool AddLayers(PsdLayerStack const& stack);

  // Read, then AddLayers.
  bool Import(QString const& path);

  // Writes the artwork as a layered file. Throws with a message; a failed
  // write leaves any earlier file at the path as it was.
  void Export(QString const& path);

  // The file's composite picture; null when it cannot be read or is not 8-bit.
  QPixmap ReadPreview(QString const& path);

  // Whether a PSD file keeps everything the artwork holds: every layer is
  // a bitmap layer and there is no safe boundary. The save command's answer
  // for "psd".
  bool KeepsWholeArtwork() const;

  // Copies the box of the image into the library image (of the box's size)
  // as straight pixels, with the resolution and a page offset of (0, 0).
  // layerOpacity is the library opacity of the layer the image is for
  // (65535 for the composite): the alpha handed over is the one the
  // library's writer turns back into the image's own.
  static void WriteLayerPixels(::Image const& source, Magick::Image& target, int dpi, BoundingBox<int> box,
                               uint32_t layerOpacity = 65535);

  // The blend mode of a four-character blend key (case-sensitive, trailing
  // blanks included); NORMAL for an empty or unknown key.
  static ColorMixMode::Enum BlendModeFromKey(QString const& key);
  // The library's compose operator (MagickCore::CompositeOperator) written
  // for a blend mode.
  static int CompositeOperatorFor(ColorMixMode::Enum mode);

private:
  PainterQtInterface* mpPainter;
};
