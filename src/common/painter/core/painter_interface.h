#pragma once

#include <boost/function.hpp>

class Actions;
class BrushEraser;
class BrushFill;
class BrushFlame;
class BrushManager;
class BrushSimple;
class Canvas;
class Editor;
class EditorPath;
class EditorPathPaintParams;
class Gradient;
class ImageOneFrame;
class LayerManager;
class LayersModel;
class Palette;
class QColor;
class QImage;
class ScalableImage;
class StatisticsBunch;
class StrokeRepaintThread;
class Viewport;
class WacomController;
struct Mouse;

// The single access point to the painting core. The canvas widget is its
// only implementation; everything else (brushes, editors, undo steps,
// documents, the main window, panels, devices) reaches the core through a
// pointer to it. Getters return null until the core is built and the same
// objects for the widget's whole life afterwards. Nothing is ever deleted
// through these bases, so they have no virtual destructor.
//
// The order of the operations below is the order of the virtual table.
class PainterInterface
{
public:
  virtual BrushManager* GetBrushManager() = 0;
  virtual BrushEraser* GetBrushEraser() { return nullptr; }
  virtual BrushSimple* GetBrushSimple() { return nullptr; }
  virtual BrushFlame* GetBrushFlame() { return nullptr; }
  virtual BrushFill* GetBrushFill() { return nullptr; }
  // A brush of the shared painting core that this program does not have;
  // always null.
  virtual void* GetBrushDivoze() { return nullptr; }
  virtual Palette* GetPalette() = 0;
  virtual Canvas* GetCanvas() = 0;
  virtual LayerManager* GetLayerManager() = 0;
  virtual Viewport* GetViewport() = 0;
  // The pointer state the brushes and the chain read (copied once per tick).
  virtual Mouse* GetMouse() = 0;
  // The pointer state the input handlers write.
  virtual Mouse* GetMouseGui() = 0;
  virtual StatisticsBunch* GetStatistics() = 0;
  virtual ImageOneFrame* GetImageOneFrame() = 0;
  virtual WacomController* GetWacomController() = 0;
  virtual bool IsArtworkInitialized() = 0;
  // Bracket a direct, undoable edit of the whole current bitmap layer.
  virtual void ActionBitmapBegin() {}
  virtual void ActionBitmapEnd() {}
  virtual void SetIsSaved(bool) {}
  virtual void SetupNewArtwork(int canvasWidth, int canvasHeight, boost::function<void()> funAfter,
                               bool keepLayers) = 0;
  // Post a function to the painting loop's mid-loop or pre-loop queue;
  // runNow runs it at once when that queue (or a blocker) is being processed.
  virtual void AddMainLoopEvent(boost::function<void()> const& fn, bool runNow) = 0;
  virtual void AddPreLoopEvent(boost::function<void()> const& fn, bool runNow) = 0;
  virtual void SetIsDrawingBrushIcon(bool b) = 0;
  // The settings changed: the viewport, the hand tracker and the tablet
  // re-read theirs.
  virtual void PreferencesChanged() {}

protected:
  ~PainterInterface() = default;
};

// The part of the access point that refers to toolkit types and to the
// toolkit-side objects of the canvas widget.
class PainterQtInterface : public PainterInterface
{
public:
  virtual Actions* GetActions() = 0;
  virtual Editor* GetEditor() = 0;
  virtual LayersModel* GetLayersModel() = 0;
  // The export images; replaced by every new artwork, so never keep them.
  virtual QImage* GetQImageSave() = 0;
  // The whole canvas with its safe boundary; GetQImageSave() when there is
  // no safe boundary.
  virtual QImage* GetQImageSaveWithSafeBoundary() = 0;
  // Parts of the shared painting core that this program does not have;
  // always null.
  virtual void* GetDivozeFieldEditor() { return nullptr; }
  virtual void* GetDivozePaintingThread() { return nullptr; }
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void SetGradient(Gradient const& gradient) = 0;
  // The colour panel's current gradient.
  virtual Gradient const* GetGradient() const = 0;
  virtual void SetBasicColor(QColor const& color) = 0;
  virtual void RepaintEditorFlameStroke(bool highQuality, EditorPath* pPath, int layerId) = 0;
  virtual StrokeRepaintThread* GetStrokeRepaintThread() = 0;
  // false opens a muted section of the parameter lock, true closes it.
  virtual void ChangeLockCount(bool b) = 0;
  virtual void CreateActionAfterRepaint(bool b) = 0;
  // Stores a deep copy.
  virtual void SetPaintParamsOldSnap(EditorPathPaintParams const& params) = 0;
  virtual void OnParametersChanged() = 0;
  virtual void ClearCurrentLayer() = 0;
  virtual void StartMovingLayer() = 0;
  virtual void CancelScalableImage() = 0;
  virtual void PlaceScalableImage() = 0;
  virtual ScalableImage* GetScalableImage() = 0;

protected:
  ~PainterQtInterface() = default;
};
