#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions.h"
#include "layer_editable.h"
#include "layers_model.h"
#include "layers_test_support.h"
#include "layers_view.h"

namespace layers_test {

// What a layer of the rig holds, as a function of the pixel.
using Pattern = std::function<P(int x, int y)>;

inline const P kClear(0, 0, 0, 0);
inline const P kBlue(0, 0, 255, 255);
inline const P kRed(255, 0, 0, 255);
inline const P kGreen(0, 255, 0, 255);
inline const P kWhite(255, 255, 255, 255);

// A 16 x 12 stack of four layers behind a layers model, top first:
//   row 0 "Top"     bitmap, blue on the left half
//   row 1 "Middle"  bitmap, red on the upper half
//   row 2 "Vector"  editable, green in (4, 3)-(11, 8), a stroke of two points
//   row 3 "Bottom"  bitmap, white
// "Top" is current. Nothing is recorded while it is built.
struct StackModelRig
{
  static constexpr int kWidth = 16;
  static constexpr int kHeight = 12;

  StackModelRig() : rig(kWidth, kHeight), model(&rig.manager, &history)
  {
    patterns["Top"] = [](int x, int) { return x < 8 ? kBlue : kClear; };
    patterns["Middle"] = [](int, int y) { return y < 6 ? kRed : kClear; };
    patterns["Vector"] = [](int x, int y) { return x >= 4 && x <= 11 && y >= 3 && y <= 8 ? kGreen : kClear; };
    patterns["Bottom"] = [](int, int) { return kWhite; };

    for (char const* name : {"Top", "Middle", "Vector", "Bottom"}) {
      LayerBitmap* layer = std::string(name) == "Vector" ? rig.manager.AddNewEditableLayer()
                                                         : rig.manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
      layer->mName = name;
      Paint(layer, patterns[name]);
    }
    auto* vector = static_cast<LayerEditable*>(rig.manager.GetLayerAt(2));
    vector->GetEditorPath()->mPoints.resize(2);
    vector->GetEditorPath()->mPoints[0].x = 5.0f;
    vector->GetEditorPath()->mPoints[1].x = 9.0f;
    model.SetupAllLayerParameters();
    rig.manager.SetCurrentLayer(0);
    rig.manager.RenderWhole();
  }

  static void Paint(LayerBitmap* layer, Pattern const& pattern)
  {
    Image* image = layer->GetImage();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        image->GetPixel(x, y) = pattern(x, y);
    image->Update(image->GetWholeBox());
  }

  LayerBitmap* At(int row) const { return rig.BitmapAt(row); }

  std::vector<std::string> Names() const
  {
    std::vector<std::string> names;
    for (int row = 0; row < rig.manager.GetLayersCount(); ++row)
      names.push_back(At(row)->mName);
    return names;
  }

  std::string CurrentName() const
  {
    auto const* current = dynamic_cast<LayerBitmap const*>(rig.manager.GetCurrentLayer());
    return current ? current->mName : std::string("(none)");
  }

  // Each layer's pixels against the pattern of its name, then the canvas
  // against the stack composed by hand: every layer is visible, opaque in
  // full and blends normally, so a canvas pixel is the topmost opaque layer
  // pixel, or the transparent background.
  ::testing::AssertionResult PixelsAsNamed() const
  {
    std::vector<Pattern> stack;
    for (int row = 0; row < rig.manager.GetLayersCount(); ++row) {
      auto it = patterns.find(At(row)->mName);
      if (it == patterns.end())
        return ::testing::AssertionFailure() << "no pattern for the layer named " << At(row)->mName;
      stack.push_back(it->second);
      if (auto r = SamePixels(*At(row)->GetImage(), Expand(it->second)); !r)
        return r << " in layer " << At(row)->mName;
    }
    auto composed = [&stack](int x, int y) {
      for (Pattern const& layer : stack)
        if (layer(x, y).A == 255)
          return layer(x, y);
      return kClear;
    };
    if (auto r = SamePixels(*rig.canvas.GetImage(), Expand(composed)); !r)
      return r << " on the canvas";
    return ::testing::AssertionSuccess();
  }

  static std::vector<P> Expand(Pattern const& pattern)
  {
    std::vector<P> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        pixels.push_back(pattern(x, y));
    return pixels;
  }

  StackRig rig;
  Actions history;
  LayersModel model;
  std::map<std::string, Pattern> patterns;
};

// Selects whole rows of the layer list, as clicks on their names do.
inline void SelectRows(LayersView& view, std::vector<int> const& rows)
{
  view.clearSelection();
  for (int row : rows)
    view.selectionModel()->select(view.model()->index(row, 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace layers_test
