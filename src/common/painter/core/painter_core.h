#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <boost/function.hpp>

#include "action_brush_stroke_bitmap.h"
#include "bounding_box.h"
#include "color_a.h"
#include "delayed_events.h"
#include "editor_path.h"
#include "editor_path_paint_params.h"
#include "image_one_frame.h"
#include "mouse.h"
#include "painter_core_hooks.h"
#include "painter_interface.h"
#include "pending_action.h"
#include "qmutex_log.h"
#include "stroke_repaint_thread.h"

class ActionBrushStrokeEditable;
class ActionManipulateBoundingBox;
class ActionMovePoints;
class ActionVectorStrokeParametersChange;
class Brush;
class LayerBitmap;
class LayerEditable;
class MousePosBuffer;
class LayerEditable;
class QPainter;
class QTimer;
class Layer;
class RendererGl;
class ScalableImage;
struct MouseRecorder;

// The answer to the question whether a new stroke may replace the stroke of
// an editable layer; asked before the press is posted, outside the tick, and
// applied by the press only to the layer it was asked for.
struct PainterSingleStrokeAnswer
{
  int layerId = -1;
  int result = -1;  // 0 cancel, 1 discard and stop, 5 discard and paint
};

// The painting core and its painting loop, without any window: the undo
// history, the palette, the canvases, the viewport, the layer stack with its
// table model, the hit buffers, the brushes, the point editor, the pointer
// states and the repaint thread, built in a fixed order; the 25 ms tick that
// runs the deferred input and the two queues, updates palette, brush, layers
// and view and completes stroke undo steps; and every new artwork.
//
// The canvas widget owns one, hands it its GL steps and widget services
// through mHooks, posts its input into mEvents and relays its signals. Tests
// and tools run it headless, ticking it by hand.
//
// Ownership: the core deletes what it built, in the reverse order of the
// members below; the layers model is a Qt child of the core. Building the
// core again replaces every object of the previous build.
//
// Threads: everything here runs on the GUI thread, except that the repaint
// thread uses the brushes, the palette and the layer it repaints while it
// runs. The tick holds "MainLoopMutex" for its whole run and the repaint
// thread's mutex from the pointer copy to the end of the core update; it does
// no core work while that thread runs.
class PainterCore : public QObject, public PainterQtInterface
{
  Q_OBJECT

public:
  // The deferred input: one slot per kind, a newer post replacing a pending
  // one. The tick runs them at two fixed points.
  struct Events
  {
    DelayedEvent mouseMove{std::string()};
    DelayedEvent mousePress{std::string()};
    DelayedEvent mouseRelease{std::string()};
    DelayedEvent tabletMove{std::string()};
    DelayedEvent tabletPress{std::string()};
    DelayedEvent tabletRelease{std::string()};
    DelayedEvent resize{std::string()};
    DelayedEvent undo{std::string()};
    DelayedEvent redo{std::string()};
    DelayedEvent zoomIn{std::string()};
    DelayedEvent zoomOut{std::string()};
    DelayedEvent repaintStroke{std::string()};
  };

  // How building the core at start-up went.
  enum class CoreStart
  {
    DEFAULT_CANVAS,  // the default canvas with its safe boundary
    SMALL_CANVAS,    // the default failed; a 100 x 100 canvas instead
    FAILED           // nothing could be built: the program has to end
  };

  explicit PainterCore(QObject* pParent = nullptr);
  ~PainterCore() override;

  PainterCore(PainterCore const&) = delete;
  PainterCore& operator=(PainterCore const&) = delete;

  // The canvas widget's size, kept current by its owner.
  void SetWidgetSize(int width, int height) { mWidgetSize = QSize(width, height); }
  QSize GetWidgetSize() const { return mWidgetSize; }

  // Builds the core for the default canvas; when that throws, for a
  // 100 x 100 canvas, and tells the user either way. The caller ends the
  // program on FAILED.
  CoreStart InitializeCore();
  // The default canvas, 800 x 600, with a border from the setting
  // "safe_boundary/size_percent" on every side.
  void SetupPainterCore();
  // funAfter runs inside the first reset of the layer stack (and again in the
  // first new artwork); it may set canvas properties and create layers.
  void SetupPainterCore(int canvasWidth, int canvasHeight, boost::function<void()> funAfter);
  void SetupPainterCore(int canvasWidth, int canvasHeight);
  // The safe-boundary border of the default canvas: int((w + h) / 2 x p / 100)
  // in single precision; a negative percentage counts as 0.
  static int DefaultSafeBoundary(int width, int height, int percent);

  // PainterInterface
  BrushManager* GetBrushManager() override { return mpBrushManager.get(); }
  BrushEraser* GetBrushEraser() override { return mpBrushEraser.get(); }
  BrushSimple* GetBrushSimple() override { return mpBrushSimple.get(); }
  BrushFlame* GetBrushFlame() override { return mpBrushFlame.get(); }
  BrushFill* GetBrushFill() override { return mpBrushFill.get(); }
  Palette* GetPalette() override { return mpPalette.get(); }
  Canvas* GetCanvas() override { return mpCanvas.get(); }
  LayerManager* GetLayerManager() override { return mpLayerManager.get(); }
  Viewport* GetViewport() override { return mpViewport.get(); }
  Mouse* GetMouse() override { return &mMouse; }
  Mouse* GetMouseGui() override { return &mMouseGui; }
  StatisticsBunch* GetStatistics() override { return mStatistics.get(); }
  ImageOneFrame* GetImageOneFrame() override { return mpImageOneFrame.get(); }
  WacomController* GetWacomController() override { return mpWacomController; }
  bool IsArtworkInitialized() override { return mArtworkInitialized; }
  void SetIsSaved(bool saved) override { mIsSaved = saved; }
  void SetupNewArtwork(int canvasWidth, int canvasHeight, boost::function<void()> funAfter,
                       bool keepLayers) override;
  void AddMainLoopEvent(boost::function<void()> const& fn, bool runNow) override;
  void AddPreLoopEvent(boost::function<void()> const& fn, bool runNow) override;
  // A direct edit of the current layer between these two becomes one undo
  // step; a stroke step still pending is recorded first.
  void ActionBitmapBegin() override;
  void ActionBitmapEnd() override;
  void SetIsDrawingBrushIcon(bool b) override;
  // The viewport's safe-boundary overlay; the widget adds its devices.
  void PreferencesChanged() override;

  // PainterQtInterface
  Actions* GetActions() override { return mpActions.get(); }
  Editor* GetEditor() override { return mpEditor.get(); }
  LayersModel* GetLayersModel() override { return mpLayersModel; }
  QImage* GetQImageSave() override { return mpQImageSave.get(); }
  QImage* GetQImageSaveWithSafeBoundary() override;
  void Undo() override;
  void Redo() override;
  // These three go to the functions the main window set.
  void SetGradient(Gradient const& gradient) override { mFunPtr_SetGradient(gradient); }
  Gradient const* GetGradient() const override { return mFunPtr_GetGradient(); }
  void SetBasicColor(QColor const& color) override { mFunPtr_SetBasicColor(color); }
  void RepaintEditorFlameStroke(bool highQuality, EditorPath* pPath, int layerId) override;
  StrokeRepaintThread* GetStrokeRepaintThread() override { return &mStrokeRepaintThread; }
  // The repaint thread never calls it (its brush is its own), but holders
  // on other threads may: the counter is atomic.
  void ChangeLockCount(bool b) override { mLockCount.fetch_add(b ? 1 : -1); }
  void CreateActionAfterRepaint(bool b) override { mCreateActionAfterRepaint = b; }
  void SetPaintParamsOldSnap(EditorPathPaintParams const& params) override { mPaintParamsOldSnap = params; }
  void OnParametersChanged() override;
  void ClearCurrentLayer() override;
  void StartMovingLayer() override;
  void CancelScalableImage() override;
  void PlaceScalableImage() override;
  ScalableImage* GetScalableImage() override { return mpScalableImage.get(); }

  // Picture placement. The slots post the bodies to the mid-loop queue.
  void ImportPicture(QString const& fileName);
  void ImportPicture(QImage const& image, QString const& name);
  // Places the image, else the layer's image (hidden meanwhile), else the
  // picture read from the file name; the user is told when it fails.
  void ImportPicture_Process(QImage const& image, QString const& name, Layer* pLayer);
  void PlaceScalableImage_Process();
  void CancelScalableImage_Process();

  // Pointer recording and replay (the slots post the bodies with runNow).
  // A second record request ends the recording and writes the file.
  void RecordMouse(QString const& fileName);
  void RecordMouse_Process(QString const& fileName);
  void ReplayMouse(QString const& fileName);
  void ReplayMouse_Process(QString const& fileName);

  // The brush-icon mode switch, run in the pre-loop queue; while the repaint
  // thread runs it waits for the next tick.
  void SetIsDrawingBrushIcon_Process(bool b);
  // The cursor flag of the brush manager and the cursor kind the canvas
  // shows this frame.
  struct CursorChoice
  {
    int kind = 2;
    bool brushOutline = false;
  };
  CursorChoice ChooseCanvasCursor();
  // The brush-icon canvas filled with the colour, reported whole.
  void FillBrushIcon(ColorAucPremul color);
  // The background buttons the overlay shows this frame; a darkening flame
  // brush gets a white background and a lightening one a black background.
  struct BrushIconButtons
  {
    bool black = false;
    bool white = false;
  };
  BrushIconButtons UpdateBrushIconBackground();
  // A press in brush-icon mode on one of the two background buttons fills
  // the icon with its colour; true when it did.
  bool PressBrushIconButton(QPoint pos);

  // The painting loop.
  // The paint event's part: skips the frame while a tick runs further up
  // the stack (counted under "count_main_loop_locked"), else runs a tick.
  // False when the core is not built, so the widget paints as it would.
  bool PaintEvent();
  // One tick (nothing before the core is built).
  void MainLoop();
  // The frame: view upload, canvas, overlays. Needs beginFrame's matrix.
  void Draw();
  void StartPeriodicUpdate();
  void StopPeriodicUpdate();
  bool IsPeriodicUpdateActive() const;
  // The timer's target: asks the widget for a repaint.
  void animate();

  // The current bitmap layer's pixels into the snapshot that bitmap undo
  // steps are measured against.
  void UpdateOldSnapPix();
  // The brushes' hit buffer and target image: the brush-icon canvas in
  // brush-icon mode, else the current bitmap layer.
  void UpdateBrushTargets();
  // Mixes what a flame pass put into the hit buffer onto the target and
  // composes it; returns the box it drew, clamped to the target.
  BoundingBox<int> MixImageOneFrame(ImageOneFrame* pImageOneFrame, ImageOneFrameMixMode::Enum mode, bool render);

  using SingleStrokeAnswer = PainterSingleStrokeAnswer;
  // Asks (through mHooks.askSingleStroke) when a left press now would start
  // a stroke over an editable layer's stroke; else nothing is asked.
  SingleStrokeAnswer AskSingleStrokeQuestion(Qt::MouseButtons buttons);

  // Input. The deferred bodies the slots of mEvents run.
  void Resize_Process();
  void OnMousePress(QMouseEvent const& event, SingleStrokeAnswer answer = SingleStrokeAnswer());
  void ProcessMousePress();
  void OnMouseMove(int x, int y);
  void OnMouseRelease();
  // Ends the brush at once, drops the editable stroke's pending step and
  // forgets the held button.
  void CancelPress();
  // Space: the left button pans while it is on.
  void SetPanMode(bool on);
  void StartMovingViewport();
  void EndMovingViewport();
  // A bitmap stroke step still pending (a flame brush fading out) is
  // completed against the layer it was painted on, the brush stopped.
  void FinishPendingStroke();
  // The overlays of a frame over the canvas: placed picture, view frame and
  // safe boundary, brush cursor, brush-icon mode, stroke editor.
  void PaintOverlays(QPainter& painter);
  // The wheel, at once: one zoom step per 120 units, the remainder dropped;
  // ignored with any modifier but Alt.
  void OnWheel(int delta, Qt::KeyboardModifiers modifiers);
  // Runs body unless the repaint thread runs, holding its mutex; returns
  // whether it ran. The gate of the tablet bodies.
  bool RunWhileRepaintThreadIdle(std::function<void()> const& body);
  // Runs body at once when the repaint thread is idle, otherwise in the first
  // tick that finds it idle: for commands that must not be dropped, such as
  // placing a picture.
  void RunWhenRepaintThreadIdle(std::function<void()> const& body);
  void Undo_Process();
  void Redo_Process();
  void ZoomIn();
  void ZoomOut();
  void ZoomIn_Process();
  void ZoomOut_Process();
  void Zoom100();
  void SetCanDraw(bool canDraw);
  // Puts the flame brush's chain back on the pointer, in the next tick.
  void ReinitStrings();
  // Canvas commands; the tick runs their bodies.
  void SwitchRepaintingWholeCanvas();
  void SwitchDrawStrings();
  // The body ClearCurrentLayer posts to the pre-loop queue.
  void ClearCurrentLayer_Process();
  // Stops the repaint thread and waits for it.
  void OnAboutToQuit();

  // Stroke re-render requests: the body is posted to the repaintStroke slot
  // with the create-action flag of the moment. A null stroke is the point
  // editor's, layer -1 the current layer.
  void RepaintEditorFlameStroke(bool highQuality, EditorPath* pPath);
  void RepaintEditorFlameStroke(bool highQuality);
  void RepaintEditorFlameStroke();
  void RepaintEditorFlameStroke_Process(bool highQuality, EditorPath* pPath, int layerId, bool doCreateAction);
  // Every editable layer with a stroke, top to bottom, one pass each, behind
  // the progress dialog.
  void RepaintAllEditableLayers();
  void RepaintAllEditableLayers_Next();
  // The live brush, chain and colour settings into the current layer's
  // stroke, without a repaint.
  void CopyPaintParametersToEditorPath();
  // Receivers of the repaint thread's signals (GUI thread).
  void StrokeRepaintThreadStarted(int layerId);
  void StrokeRepaintThreadProgress(int i, int iMax, int id, bool quality);
  void StrokeRepaintThreadFinished(bool highQuality, bool doCreateActionAfterRepaint, bool doRestart, int layerId);
  // Feeds the next recorded pointer sample while a replay runs.
  void ReplayMouse_Next();

  // key, with "_d" while the current brush draws.
  std::string TimingKey(char const* key) const;
  // The canvas position of a widget position.
  Coord2d<float> WidgetToCanvas(Coord2d<float> pos) const;

signals:
  void PainterCoreInitialized();
  void PainterArtworkInitialized();
  void FpsChanged(float fps);
  void MainLoopBegin();
  void MainLoopEnd();
  void ReplayMouseFinished();
  void LayerChanged(int layerId);
  void MouseClicked();
  void EditorPathPaintParamsChanged(EditorPath* pPath);
  void ScalableImageStarted();
  void ScalableImagePlaced();
  void ScalableImageCanceled();
  void DrawingBrushIconModeChanged(bool icon);

public:
  std::unique_ptr<QTimer> mMainLoopTimer;
  QElapsedTimer mFrameTime;
  QMutexLog mMainLoopMutex{QStringLiteral("MainLoopMutex"), QMutex::NonRecursive};
  std::unique_ptr<RendererGl> mpRenderer;
  std::unique_ptr<ImageOneFrame> mpImageOneFrame;
  std::unique_ptr<ImageOneFrame> mpImageOneFrameBrushIcon;
  std::unique_ptr<BrushEraser> mpBrushEraser;
  std::unique_ptr<BrushSimple> mpBrushSimple;
  std::unique_ptr<BrushFlame> mpBrushFlame;
  std::unique_ptr<BrushFill> mpBrushFill;
  std::unique_ptr<Palette> mpPalette;
  std::unique_ptr<Canvas> mpCanvas;
  std::unique_ptr<Canvas> mpCanvasBrushIcon;
  std::unique_ptr<BrushManager> mpBrushManager;
  std::unique_ptr<LayerManager> mpLayerManager;
  std::unique_ptr<Viewport> mpViewport;
  // A Qt child of the core.
  LayersModel* mpLayersModel = nullptr;
  std::unique_ptr<Actions> mpActions;
  // Steps being built; freed with the core or by a new artwork when they
  // never reach the history.
  PendingAction<ActionBrushStrokeBitmap> mPendingActionBitmap;
  PendingAction<ActionBrushStrokeEditable> mPendingActionEditable;
  PendingAction<ActionMovePoints> mPendingActionMovePoints;
  PendingAction<ActionManipulateBoundingBox> mPendingActionManipulateBoundingBox;
  PendingAction<ActionVectorStrokeParametersChange> mPendingActionParametersChange;
  std::unique_ptr<Editor> mpEditor;
  // The picture being placed, or null.
  std::unique_ptr<ScalableImage> mpScalableImage;
  std::unique_ptr<MouseRecorder> mpMouseRecorder;
  std::unique_ptr<MousePosBuffer> mMousePosBuffer;
  std::unique_ptr<ColorAucPremul[]> mOldSnapPix;
  int mOldSnapPixCount = 0;
  EditorPathPaintParams mPaintParamsOldSnap;
  // The canvas widget's tablet controller; not owned.
  WacomController* mpWacomController = nullptr;
  std::int64_t mReplayStartTime = 0;  // ms since the epoch
  float mReplayDuration = 0.0f;
  bool mReplayStarted = false;
  bool mReplayFinished = false;
  QString mMouseRecorderFileName = QStringLiteral("mouse_recorder.dat");
  // Set by the main window before the core is built.
  std::function<Gradient const*()> mFunPtr_GetGradient;
  std::function<void(Gradient const&)> mFunPtr_SetGradient;
  std::function<void(QColor const&)> mFunPtr_SetBasicColor;
  std::function<void()> mFunPtr_SelectCurrentLayer;
  bool mPainterCoreInitialized = false;
  // Below zero while a muted section is open.
  std::atomic<int> mLockCount{0};
  // What the brushes and the chain read; a copy of mMouseGui taken each tick.
  Mouse mMouse;
  // What the deferred input bodies write.
  Mouse mMouseGui;
  bool mRepaintWholeCanvas = false;
  bool mIsDrawingBrushIcon = false;
  QRect mBrushIconBlackButton;
  QRect mBrushIconWhiteButton;
  int mBrushIconPreviewSize = 60;
  bool mBrushIconPreviewDirty = false;
  bool mCreateActionAfterRepaint = true;
  bool mShowDots = true;
  bool mShowCursor = true;
  StrokeRepaintThread mStrokeRepaintThread{this};
  DelayedEvents mMainLoopEvents{std::string()};
  DelayedEvents mPreLoopEvents{std::string()};
  DelayedEvents mStrokeRepaintThreadFinishedEvents{"mStrokeRepaintThreadFinishedEvents"};
  Events mEvents;
  bool mIsSaved = false;
  bool mIsSavedInArtworkFormat = false;
  bool mArtworkInitialized = false;
  int mEditorModToRestore = 0;
  bool mEditorModTemporary = false;
  bool mPanMode = false;
  bool mStartPeriodicUpdateRequested = false;
  // Until the splash screen closes every frame waits for the GL pipeline.
  bool mStartingUp = true;
  std::unique_ptr<StatisticsBunch> mStatistics;
  std::unique_ptr<QImage> mpQImageSave;
  std::unique_ptr<QImage> mpQImageSaveWithSafeBoundary;
  bool mAltKeyDown = false;

  PainterCoreHooks mHooks;

  // Shared by every canvas: wheel units not yet turned into zoom steps.
  static int mWheelAccumulator;

private:
  void RegisterLayerListeners();
  void RegisterParameterListeners();
  void AllocateOldSnapPix(int width, int height);
  void RunInLayersReset(std::function<void()> const& body);
  void MakeExportImages();
  // The undo and redo bodies.
  void StepHistory(bool redo);
  // Whether the step undone or redone goes from one edit of an editable
  // stroke to another edit of the same stroke.
  bool IsSameStrokeStep();
  // Tick pieces.
  void BeginFrame();
  void PopFrameMatrix();
  // Whether the press just processed started a brush stroke.
  bool PressStartedStroke();
  // Steps of the tick under the repaint thread's mutex; returns the id of the
  // layer to report changed, or -1.
  int UpdateCore();
  bool IsRecordingVectorStroke() const;
  void RecordVectorStrokePoint();
  void CompleteBitmapStroke();
  // Stores the pending bitmap step's difference and records it (a failure
  // clears the history and says so), then refreshes the snapshot.
  void RecordPendingBitmapStep();
  // Press pieces.
  bool StillDrawing();
  bool SingleStrokeQuestionApplies(Qt::MouseButtons buttons);
  // Returns false when the press ends here, without MouseClicked.
  bool PressEditableStroke(LayerEditable* pLayer, SingleStrokeAnswer answer);
  void PressBitmapStroke(bool stillDrawing);
  void PressEditor();
  void ReleaseEditor();
  // The release's end of the brush: finished now, or owed while a re-render
  // runs. The second form wants the thread's mutex held.
  void FinishReleasedBrush();
  void FinishReleasedBrushLocked();
  // A release that came while a re-render ran leaves its brush drawing: the
  // stroke is finished in the first tick that finds the thread idle, or by
  // the next press, whichever runs first.
  void OweStrokeFinish();
  // With the thread's mutex held: finishes the owed stroke if the thread is
  // idle; returns whether it did.
  bool SettleStrokeFinish();
  // Empties the layer's stroke and pixels.
  void DiscardStroke(LayerEditable* pLayer);
  // The editor holds a stroke, brush-icon mode is off, the layer is visible.
  bool EditorHasPathOnVisibleLayer() const;
  // And the stroke has points and the flame brush is selected.
  bool EditorEditsStroke() const;
  // A point or box drag is under way: its step would go stale.
  bool EditorDragPending() const;
  // The stroke edit steps begun by presses and recorded by releases.
  void BeginEditableStrokeStep(LayerEditable* pLayer);
  void RecordDiscardedStroke(LayerEditable* pLayer);
  void BeginMovePointsStep();
  void SettleMovePointsStep(bool moved);
  void BeginBoxStep(int which);
  void RecordBoxStep(int which);
  // Takes the pending stroke step's state after from its own layer and
  // records it; a step that cannot be stored clears the history.
  void RecordPendingEditableStep();
  // The vector stroke's step, once the brush no longer draws.
  void CompleteEditableStroke();
  // The frame's request for a preview of an edited stroke.
  void RequestEditedStrokeRepaint();
  Gradient const& CurrentGradient() const;
  QColor BasicColor() const;
  bool UseGradient() const;
  bool IsCurrentBrushDrawing() const;
  // The two kinds of ClearCurrentLayer_Process, each recording its step.
  void ClearEditableLayer(LayerEditable* pLayer);
  void ClearBitmapLayer(LayerBitmap* pLayer);

  QSize mWidgetSize;
  bool mFrameMatrixPushed = false;
  SingleStrokeAnswer mSingleStrokeAnswer;
  // A stroke whose release a re-render held back; GUI thread only.
  bool mOwedStrokeFinish = false;
};

Q_DECLARE_METATYPE(EditorPath*)
