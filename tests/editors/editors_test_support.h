#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "actions.h"
#include "canvas.h"
#include "editor.h"
#include "gradient.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "mouse.h"
#include "stub_painter.h"
#include "viewport.h"

namespace editors_test {

// The core commands that the editors and their undo steps issue, in order.
class RecordingPainter : public StubPainter
{
public:
  struct Repaint
  {
    bool highQuality;
    EditorPath* pPath;
    int layerId;
    bool createAction;  // the flag in force when the repaint was asked for
  };

  void ChangeLockCount(bool b) override
  {
    StubPainter::ChangeLockCount(b);
    mMinLockCount = std::min(mMinLockCount, mLockCount);
  }
  void OnParametersChanged() override
  {
    ++mParametersChanged;
    mLockAtParametersChanged = mLockCount;
    if (mOnParametersChanged)
      mOnParametersChanged();
  }
  void SetGradient(Gradient const& gradient) override { mGradients.push_back(gradient.mStopColors); }
  void SetBasicColor(QColor const& color) override { mBasicColors.push_back(color); }
  void RepaintEditorFlameStroke(bool highQuality, EditorPath* pPath, int layerId) override
  {
    mRepaints.push_back({highQuality, pPath, layerId, mCreateAction});
  }
  void CreateActionAfterRepaint(bool b) override { mCreateAction = b; }

  int mMinLockCount = 0;
  int mParametersChanged = 0;
  int mLockAtParametersChanged = 0;
  std::function<void()> mOnParametersChanged;
  std::vector<std::vector<QColor>> mGradients;
  std::vector<QColor> mBasicColors;
  std::vector<Repaint> mRepaints;
  bool mCreateAction = true;
};

inline EditorPoint Point(float x, float y, bool key = false, float pressure = 0.0f)
{
  EditorPoint p;
  p.x = x;
  p.y = y;
  p.is_snap = key;
  p.pressure = pressure;
  p.type = 1;
  return p;
}

// A canvas with one editable layer, current, whose stroke and box editors a
// point editor holds. The view starts at scale 1 without offset, so screen
// and canvas pixels coincide until a test moves it.
struct EditorRig
{
  explicit EditorRig(int width = 400, int height = 300) : canvas(width, height), layers(&canvas, &mouse, &viewport)
  {
    viewport.SetCanvas(&canvas);
    viewport.SetScaleAndOffset(1.0f, Coord2d<float>(0.0f, 0.0f));
    pLayer = layers.AddNewEditableLayer();
    painter.mpLayerManager = &layers;
    painter.mpActions = &actions;
    painter.mpViewport = &viewport;
    painter.mpMouseGui = &mouse;
    editor = std::make_unique<Editor>(&painter, &mouse, &layers, &viewport);
    painter.mpEditor = editor.get();
    editor->SetPath(Path(), pLayer->GetStrokeBoxEditor(), pLayer->GetStartStateBoxEditor());
  }

  EditorPath* Path() const { return pLayer->GetEditorPath(); }

  // The stroke's points, with the curve built from them.
  void SetPoints(std::vector<EditorPoint> const& points)
  {
    Path()->mPoints = points;
    Path()->RebuildCurve();
  }

  // Pointer events as the canvas widget's bodies write them.
  void MoveTo(float x, float y)
  {
    mouse.pos_prev = mouse.pos;
    mouse.pos = Coord2d<float>(x, y);
    mouse.moved = mouse.pos != mouse.pos_prev;
  }
  void Hover(float x, float y)
  {
    mouse.button_pressed = 0;
    MoveTo(x, y);
  }
  void Press()
  {
    mouse.button_pressed = 1;
    mouse.pos_press = mouse.pos;
  }
  void Release()
  {
    mouse.pos_release = mouse.pos;
    mouse.button_pressed = 0;
  }

  Mouse mouse;
  Viewport viewport;
  Canvas canvas;
  LayerManager layers;
  LayerEditable* pLayer = nullptr;
  Actions actions;
  RecordingPainter painter;
  std::unique_ptr<Editor> editor;
};

// A transparent premultiplied picture to paint overlays into.
inline QImage Transparent(int width, int height)
{
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// "(r, g, b, a)" of the pixel, straight alpha, for readable failures.
inline std::vector<int> Rgba(QImage const& image, int x, int y)
{
  const QColor c = image.pixelColor(x, y);
  return {c.red(), c.green(), c.blue(), c.alpha()};
}

}  // namespace editors_test
