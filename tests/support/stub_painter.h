/*
 * Stands in for the painter interface so tests can drive core objects without the real
 * application: each getter hands back a pointer field the test set beforehand, most commands do
 * nothing, and the few with effects record them in public fields (the saved flag, the lock count).
 * Work posted to the main or pre-loop queue is only stored; nothing runs until the test calls
 * RunPostedEvents, which lets a test check state both before and after a tick.
 */
#pragma once

#include <utility>
#include <vector>

#include <boost/function.hpp>

#include "painter_interface.h"

// A painter interface over whatever core objects a test wires in: every
// getter returns its public field (null unless set), commands do nothing,
// and posted loop events wait in two queues until the test runs them.
class StubPainter : public PainterQtInterface
{
public:
  BrushManager* GetBrushManager() override { return mpBrushManager; }
  BrushEraser* GetBrushEraser() override { return mpBrushEraser; }
  BrushSimple* GetBrushSimple() override { return mpBrushSimple; }
  BrushFlame* GetBrushFlame() override { return mpBrushFlame; }
  BrushFill* GetBrushFill() override { return mpBrushFill; }
  Palette* GetPalette() override { return mpPalette; }
  Canvas* GetCanvas() override { return mpCanvas; }
  LayerManager* GetLayerManager() override { return mpLayerManager; }
  Viewport* GetViewport() override { return mpViewport; }
  Mouse* GetMouse() override { return mpMouse; }
  Mouse* GetMouseGui() override { return mpMouseGui; }
  StatisticsBunch* GetStatistics() override { return mpStatistics; }
  ImageOneFrame* GetImageOneFrame() override { return mpImageOneFrame; }
  WacomController* GetWacomController() override { return mpWacomController; }
  bool IsArtworkInitialized() override { return mArtworkInitialized; }
  void SetIsSaved(bool saved) override { mIsSaved = saved; }
  // The size and flag are ignored and the completion callback runs synchronously, so code waiting
  // for a new artwork carries on within this same call.
  void SetupNewArtwork(int, int, boost::function<void()> funAfter, bool) override
  {
    if (funAfter)
      funAfter();
  }
  void AddMainLoopEvent(boost::function<void()> const& fn, bool) override { mMainLoopEvents.push_back(fn); }
  void AddPreLoopEvent(boost::function<void()> const& fn, bool) override { mPreLoopEvents.push_back(fn); }
  void SetIsDrawingBrushIcon(bool) override {}

  Actions* GetActions() override { return mpActions; }
  Editor* GetEditor() override { return mpEditor; }
  LayersModel* GetLayersModel() override { return mpLayersModel; }
  QImage* GetQImageSave() override { return mpQImageSave; }
  // A test that sets only mpQImageSave serves both save-image getters, since the bounded one falls
  // back to it.
  QImage* GetQImageSaveWithSafeBoundary() override
  {
    return mpQImageSaveWithSafeBoundary ? mpQImageSaveWithSafeBoundary : mpQImageSave;
  }
  void Undo() override {}
  void Redo() override {}
  void SetGradient(Gradient const&) override {}
  Gradient const* GetGradient() const override { return mpGradient; }
  void SetBasicColor(QColor const&) override {}
  void RepaintEditorFlameStroke(bool, EditorPath*, int) override {}
  StrokeRepaintThread* GetStrokeRepaintThread() override { return mpStrokeRepaintThread; }
  // Each lock adds one and each unlock takes one away, so balanced calls bring it back to zero;
  // more unlocks than locks make it negative.
  void ChangeLockCount(bool b) override { mLockCount += b ? 1 : -1; }
  void CreateActionAfterRepaint(bool) override {}
  void SetPaintParamsOldSnap(EditorPathPaintParams const&) override {}
  void OnParametersChanged() override {}
  void ClearCurrentLayer() override {}
  void StartMovingLayer() override {}
  void CancelScalableImage() override {}
  void PlaceScalableImage() override {}
  ScalableImage* GetScalableImage() override { return mpScalableImage; }

  // Runs what was posted, pre-loop queue first, as one tick would.
  void RunPostedEvents()
  {
    // Pre-loop events run first. Each queue is emptied by swapping before any callback runs, so
    // events a callback posts to a queue already taken wait for the next call and cannot make this
    // loop endless; main-loop events posted from a pre-loop event still run in this same call.
    for (auto* queue : {&mPreLoopEvents, &mMainLoopEvents}) {
      std::vector<boost::function<void()>> run;
      std::swap(run, *queue);
      for (auto& fn : run)
        fn();
    }
  }

  BrushManager* mpBrushManager = nullptr;
  BrushEraser* mpBrushEraser = nullptr;
  BrushSimple* mpBrushSimple = nullptr;
  BrushFlame* mpBrushFlame = nullptr;
  BrushFill* mpBrushFill = nullptr;
  Palette* mpPalette = nullptr;
  Canvas* mpCanvas = nullptr;
  LayerManager* mpLayerManager = nullptr;
  Viewport* mpViewport = nullptr;
  Mouse* mpMouse = nullptr;
  Mouse* mpMouseGui = nullptr;
  StatisticsBunch* mpStatistics = nullptr;
  ImageOneFrame* mpImageOneFrame = nullptr;
  WacomController* mpWacomController = nullptr;
  Actions* mpActions = nullptr;
  Editor* mpEditor = nullptr;
  LayersModel* mpLayersModel = nullptr;
  QImage* mpQImageSave = nullptr;
  QImage* mpQImageSaveWithSafeBoundary = nullptr;
  Gradient const* mpGradient = nullptr;
  StrokeRepaintThread* mpStrokeRepaintThread = nullptr;
  ScalableImage* mpScalableImage = nullptr;
  // Both flags start true, so code under test sees an initialised, saved artwork unless the test
  // says otherwise.
  bool mArtworkInitialized = true;
  bool mIsSaved = true;
  int mLockCount = 0;
  std::vector<boost::function<void()>> mMainLoopEvents;
  std::vector<boost::function<void()>> mPreLoopEvents;
};
