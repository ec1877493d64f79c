#pragma once

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QThread>

#include "action_brush_stroke_editable.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_path.h"
#include "headless_core.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "stroke_repaint_thread.h"

// A built core with an editable layer made current and handed to the point
// editor, and the steps of a live flame stroke as the canvas widget drives
// them: pointer moves, one tick each, the press that starts the brush and the
// stroke's undo step, the release, and ticks until the fade-out ends.
class EditableStrokeRig
{
public:
  bool Build()
  {
    if (!mCore.BuildSettled())
      return false;
    PainterCore& core = *mCore;
    LayerManager* pLayers = core.GetLayerManager();
    mpLayer = pLayers->AddNewEditableLayer();
    mpOther = pLayers->AddNewEditableLayer();
    SelectLayer(mpLayer);
    return true;
  }

  void SelectLayer(LayerEditable* pLayer)
  {
    PainterCore& core = *mCore;
    core.GetLayerManager()->SetCurrentLayer(core.GetLayerManager()->FindLayerPosition(pLayer->GetId()));
    core.GetEditor()->SetPath(pLayer->GetEditorPath(), pLayer->GetStrokeBoxEditor(),
                              pLayer->GetStartStateBoxEditor());
  }

  void MoveAndTick(int x, int y)
  {
    PainterCore& core = *mCore;
    core.mEvents.mouseMove.Set([&core, x, y] { core.OnMouseMove(x, y); });
    mCore.Tick();
  }

  // The whole stroke on the current (editable) layer; its undo step is
  // recorded by the tick after the fade-out.
  void PaintStroke(std::vector<std::pair<int, int>> const& path)
  {
    PainterCore& core = *mCore;
    MoveAndTick(path.front().first - 20, path.front().second - 10);
    MoveAndTick(path.front().first - 10, path.front().second - 5);
    LayerEditable* pLayer = dynamic_cast<LayerEditable*>(core.GetLayerManager()->GetCurrentLayer());
    core.mPendingActionEditable.reset(
      new ActionBrushStrokeEditable(core.GetEditor(), pLayer->GetId(), core.GetLayerManager()));
    core.mPendingActionEditable->SetStateBefore(pLayer->GetEditorPath());
    core.mMouseGui.button_pressed = 1;
    core.GetBrushManager()->StartDrawing();
    for (auto const& p : path)
      MoveAndTick(p.first, p.second);
    core.mMouseGui.button_pressed = 0;
    core.GetBrushManager()->FinishDrawing();
    for (int i = 0; i < 2000 && core.GetBrushFlame()->IsDrawing(); ++i)
      mCore.Tick();
    mCore.Tick();
  }

  // A zigzag of that many points from (150, 250), `step` apart.
  static std::vector<std::pair<int, int>> Zigzag(int points, int step = 11)
  {
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < points; ++i)
      path.emplace_back(150 + step * i, 250 + ((i % 3) - 1) * 20);
    return path;
  }

  // OpenMP's own runtime is not instrumented: one thread per team, so the
  // thread sanitizer watches only the core's own threads.
  void UseOneThreadPerTeam()
  {
    mCore->GetBrushFlame()->mThreadCount = 1;
    mCore->GetLayerManager()->SetCompositionThreads(1);
  }

  StrokeRepaintThread& Thread() { return mCore->mStrokeRepaintThread; }

  bool WaitIdle() { return mCore.WaitRepaintIdle(); }

  // A re-render request as the tick runs it.
  void Request(LayerEditable* pLayer, bool doCreateAction = false)
  {
    mCore->RepaintEditorFlameStroke_Process(true, pLayer->GetEditorPath(), pLayer->GetId(), doCreateAction);
  }

  HeadlessCore mCore;
  LayerEditable* mpLayer = nullptr;
  LayerEditable* mpOther = nullptr;
};

// The same points, byte for byte.
inline bool SamePoints(std::vector<EditorPoint> const& a, std::vector<EditorPoint> const& b)
{
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](EditorPoint const& x, EditorPoint const& y) {
           return std::memcmp(&x, &y, sizeof(EditorPoint)) == 0;
         });
}
