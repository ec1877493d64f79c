#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <QImage>

#include "color_mix_mode.h"
#include "image.h"
#include "layer.h"
#include "parameters.h"

// The resized image and thumbnail of a bitmap layer, or nothing at all when
// the resize keeps the layer as it is.
struct LayerBitmapResizeStep : LayerResizeStep
{
  bool mKeep = false;
  Image mImage;
  Image mThumbnail;
};

// A layer that is only pixels: a canvas-sized image, a thumbnail (longer side
// 28 pixels) that follows it, a name and the display settings opacity,
// visibility and blend mode as parameters. Parameter values reach the fields
// only through UpdateParameters, which the layer manager runs every tick.
class LayerBitmap : public Layer
{
public:
  // Throws std::bad_alloc when the images cannot be allocated.
  LayerBitmap(int width, int height, int id);
  ~LayerBitmap() override;

  // Throws std::runtime_error for a size or margins that leave no inner area,
  // std::bad_alloc when memory runs out. scaleFields is for the stroke of an
  // editable layer. A resize to the layer's own size and margin keeps every
  // pixel and allocates nothing.
  std::unique_ptr<LayerResizeStep> PrepareResize(int width, int height, bool scaleFields, int oldMargin,
                                                 int newMargin) const override;
  // Swaps image and thumbnail pixels (the image objects and their listeners
  // stay) and reports the whole image changed.
  void SwapResize(LayerResizeStep& step) noexcept override;
  int GetId() const override { return mId; }
  void Clear() override;
  void UpdateThumbnail() override;

  void Init(int width, int height);
  void AllocateImages(int width, int height);
  // New, cleared thumbnail and image of the size in the existing objects, so
  // the image keeps its listeners (the thumbnail follows at once).
  void ResizeImages(int width, int height);

  // Writes the parameter values into the fields; true when any changed. A
  // changed opacity is also given to the image, whose opacity the blends use.
  bool UpdateParameters();

  // Takes the other layer's parameter values (with their change callbacks)
  // and pixels; both layers have the canvas size. The name stays; the fields
  // follow on the next UpdateParameters.
  void CopyParametersFrom(LayerBitmap* pOther);

  Image* GetImage() const { return mpImage.get(); }
  Image* GetThumbnail() const { return mpThumbnail.get(); }
  // A finished copy of the thumbnail for the GUI thread, which may ask while
  // the repaint thread rewrites the thumbnail itself.
  QImage GetThumbnailShown() const;
  Parameters<LayerParameterIds::Enum>& GetParameters() { return mParameters; }

  std::unique_ptr<Image> mpImage;
  std::unique_ptr<Image> mpThumbnail;
  ColorMixMode::Enum mBlendingMode = ColorMixMode::NORMAL;
  int mId;
  float mOpacity = 1.0f;
  bool mVisible = true;
  std::string mName;
  Parameters<LayerParameterIds::Enum> mParameters;

private:
  // Copies the thumbnail once it is complete; every thumbnail report runs it
  // first.
  void PublishThumbnail();

  mutable std::mutex mThumbnailShownMutex;
  QImage mThumbnailShown;
};
