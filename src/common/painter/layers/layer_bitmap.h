#pragma once

#include <memory>
#include <string>

#include "color_mix_mode.h"
#include "image.h"
#include "layer.h"
#include "parameters.h"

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

  int GetId() const override { return mId; }
  void Clear() override;
  void UpdateThumbnail() override;

  void Init(int width, int height);
  void AllocateImages(int width, int height);

  // Writes the parameter values into the fields; true when any changed. A
  // changed opacity is also given to the image, whose opacity the blends use.
  bool UpdateParameters();

  Image* GetImage() const { return mpImage.get(); }
  Image* GetThumbnail() const { return mpThumbnail.get(); }
  Parameters<LayerParameterIds::Enum>& GetParameters() { return mParameters; }

  std::unique_ptr<Image> mpImage;
  std::unique_ptr<Image> mpThumbnail;
  ColorMixMode::Enum mBlendingMode = ColorMixMode::NORMAL;
  int mId;
  float mOpacity = 1.0f;
  bool mVisible = true;
  std::string mName;
  Parameters<LayerParameterIds::Enum> mParameters;
};
