#pragma once

#include <functional>
#include <memory>

#include <QGLWidget>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QString>

#include <boost/function.hpp>

#include "leap_frame.h"
#include "painter_core.h"

class DialogProcessing;
class GlTexture;
class Image;
class LeapMotionController;
class QLineEdit;
class QPainter;
class QPushButton;

// The OpenGL canvas of the main window and the owner of the painting core.
// The core does the work of every tick; the widget turns toolkit input into
// the core's deferred events, supplies the GL steps of a frame, owns the
// tablet and hand-tracker controllers and the progress dialog, and relays
// the core's signals. Every other part reaches the core through this widget
// seen as its PainterQtInterface.
class GLWidget : public QGLWidget, public PainterQtInterface
{
  Q_OBJECT

  // First of all members: the references below point into it.
  std::unique_ptr<PainterCore> mpCore;

public:
  using Events = PainterCore::Events;

  // Why the program cannot go on, for the code that made the widget: it
  // has to end the program itself, since a quit before the event loop runs
  // does nothing.
  enum class StartupError
  {
    NONE,
    NO_OPENGL,    // no OpenGL; the user has been told
    CORE_FAILED   // not even a small canvas could be built; the user has been told
  };

  explicit GLWidget(QWidget* pParent = nullptr);
  // Writes the statistics to the standard error stream, then deletes the core.
  ~GLWidget() override;

  GLWidget(GLWidget const&) = delete;
  GLWidget& operator=(GLWidget const&) = delete;

  StartupError GetStartupError() const { return mStartupError; }
  PainterCore* GetCore() const { return mpCore.get(); }
  LeapMotionController* GetLeapMotionController() const { return mpLeapMotionController; }
  DialogProcessing* GetDialogProcessing() const { return mpDialogProcessing; }

  // PainterInterface
  BrushManager* GetBrushManager() override { return mpCore->GetBrushManager(); }
  BrushEraser* GetBrushEraser() override { return mpCore->GetBrushEraser(); }
  BrushSimple* GetBrushSimple() override { return mpCore->GetBrushSimple(); }
  BrushFlame* GetBrushFlame() override { return mpCore->GetBrushFlame(); }
  BrushFill* GetBrushFill() override { return mpCore->GetBrushFill(); }
  Palette* GetPalette() override { return mpCore->GetPalette(); }
  Canvas* GetCanvas() override { return mpCore->GetCanvas(); }
  LayerManager* GetLayerManager() override { return mpCore->GetLayerManager(); }
  Viewport* GetViewport() override { return mpCore->GetViewport(); }
  Mouse* GetMouse() override { return mpCore->GetMouse(); }
  Mouse* GetMouseGui() override { return mpCore->GetMouseGui(); }
  StatisticsBunch* GetStatistics() override { return mpCore->GetStatistics(); }
  ImageOneFrame* GetImageOneFrame() override { return mpCore->GetImageOneFrame(); }
  WacomController* GetWacomController() override { return mpWacomController.get(); }
  bool IsArtworkInitialized() override { return mpCore->IsArtworkInitialized(); }
  void SetIsSaved(bool saved) override { mpCore->SetIsSaved(saved); }
  void SetupNewArtwork(int canvasWidth, int canvasHeight, boost::function<void()> funAfter,
                       bool keepLayers) override
  {
    mpCore->SetupNewArtwork(canvasWidth, canvasHeight, funAfter, keepLayers);
  }
  void AddMainLoopEvent(boost::function<void()> const& fn, bool runNow) override
  {
    mpCore->AddMainLoopEvent(fn, runNow);
  }
  void AddPreLoopEvent(boost::function<void()> const& fn, bool runNow) override
  {
    mpCore->AddPreLoopEvent(fn, runNow);
  }
  void ActionBitmapBegin() override { mpCore->ActionBitmapBegin(); }
  void ActionBitmapEnd() override { mpCore->ActionBitmapEnd(); }
  // The viewport's overlay, then the hand tracker's and the tablet's settings.
  void PreferencesChanged() override;

  // PainterQtInterface
  Actions* GetActions() override { return mpCore->GetActions(); }
  Editor* GetEditor() override { return mpCore->GetEditor(); }
  LayersModel* GetLayersModel() override { return mpCore->GetLayersModel(); }
  QImage* GetQImageSave() override { return mpCore->GetQImageSave(); }
  QImage* GetQImageSaveWithSafeBoundary() override { return mpCore->GetQImageSaveWithSafeBoundary(); }
  void SetGradient(Gradient const& gradient) override { mpCore->SetGradient(gradient); }
  Gradient const* GetGradient() const override { return mpCore->GetGradient(); }
  void SetBasicColor(QColor const& color) override { mpCore->SetBasicColor(color); }
  StrokeRepaintThread* GetStrokeRepaintThread() override { return mpCore->GetStrokeRepaintThread(); }
  void ChangeLockCount(bool b) override { mpCore->ChangeLockCount(b); }
  void CreateActionAfterRepaint(bool b) override { mpCore->CreateActionAfterRepaint(b); }
  void SetPaintParamsOldSnap(EditorPathPaintParams const& params) override
  {
    mpCore->SetPaintParamsOldSnap(params);
  }
  ScalableImage* GetScalableImage() override { return mpCore->GetScalableImage(); }

  // Kept by the main window; they live in the core.
  std::function<Gradient const*()>& mFunPtr_GetGradient;
  std::function<void(Gradient const&)>& mFunPtr_SetGradient;
  std::function<void(QColor const&)>& mFunPtr_SetBasicColor;
  std::function<void()>& mFunPtr_SelectCurrentLayer;
  bool& mIsSaved;
  bool& mIsSavedInArtworkFormat;
  // The shell's name for the same flag: the last save kept everything.
  bool& mIsSavedComplete = mIsSavedInArtworkFormat;
  bool& mStartingUp;
  int& mEditorModToRestore;
  bool& mEditorModTemporary;
  bool& mAltKeyDown;
  bool& mShowDots;
  bool& mShowCursor;
  // The deferred input, run by the tick.
  Events& mEvents;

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
  void EventPressFromGlWidgetChanged(QKeyEvent event);
  void EventReleaseFromGlWidgetChanged(QKeyEvent event);
  void ScalableImageStarted();
  void ScalableImagePlaced();
  void ScalableImageCanceled();
  void DrawingBrushIconModeChanged(bool icon);
  void SaveNewBrush(QString name);

public slots:
  void StartPeriodicUpdate() { mpCore->StartPeriodicUpdate(); }
  void StopPeriodicUpdate() { mpCore->StopPeriodicUpdate(); }
  void animate() { update(); }
  void MainLoop() { mpCore->MainLoop(); }
  void SetupPainterCore() { mpCore->SetupPainterCore(); }
  void SetupPainterCore(int canvasWidth, int canvasHeight, boost::function<void()> funAfter)
  {
    mpCore->SetupPainterCore(canvasWidth, canvasHeight, funAfter);
  }
  void SetupPainterCore(int canvasWidth, int canvasHeight) { mpCore->SetupPainterCore(canvasWidth, canvasHeight); }
  void OnParametersChanged() override { mpCore->OnParametersChanged(); }
  void Draw() { mpCore->Draw(); }
  void SetCanDraw(bool canDraw) { mpCore->SetCanDraw(canDraw); }
  void UpdateOldSnapPix() { mpCore->UpdateOldSnapPix(); }
  void RepaintEditorFlameStroke(bool highQuality, EditorPath* pPath, int layerId) override
  {
    mpCore->RepaintEditorFlameStroke(highQuality, pPath, layerId);
  }
  void RepaintAllEditableLayers() { mpCore->RepaintAllEditableLayers(); }
  void CopyPaintParametersToEditorPath() { mpCore->CopyPaintParametersToEditorPath(); }
  void Undo() override { mpCore->Undo(); }
  void Redo() override { mpCore->Redo(); }
  void ZoomIn() { mpCore->ZoomIn(); }
  void ZoomOut() { mpCore->ZoomOut(); }
  void Zoom100() { mpCore->Zoom100(); }
  void SetIsDrawingBrushIcon(bool b) override { mpCore->SetIsDrawingBrushIcon(b); }
  void ClearCurrentLayer() override { mpCore->ClearCurrentLayer(); }
  void ReinitStrings() { mpCore->ReinitStrings(); }
  void SwitchRepaintingWholeCanvas() { mpCore->SwitchRepaintingWholeCanvas(); }
  void SwitchDrawStrings() { mpCore->SwitchDrawStrings(); }
  // The brush outline and the pointer cursor over the canvas, from the next frame on.
  void ShowDotsSet(bool show) { mShowDots = show; }
  bool ShowDotsGet() const { return mShowDots; }
  void ShowCursorSet(bool show) { mShowCursor = show; }
  bool ShowCursorGet() const { return mShowCursor; }
  void StartMovingLayer() override { mpCore->StartMovingLayer(); }
  void PlaceScalableImage() override { mpCore->PlaceScalableImage(); }
  void CancelScalableImage() override { mpCore->CancelScalableImage(); }
  void OnAboutToQuit() { mpCore->OnAboutToQuit(); }
  // Space: the left button pans while it is on.
  void SetPanMode(bool on) { mpCore->SetPanMode(on); }
  void StartMovingViewport() { mpCore->StartMovingViewport(); }
  void EndMovingViewport() { mpCore->EndMovingViewport(); }
  void CancelPress() { mpCore->CancelPress(); }
  // The progress dialog's Esc reaches the main window as an Esc on the canvas.
  void DialogProcessingCanceled();
  void OnLeapFrameReceived(Leap::Frame frame);
  // Picture placement (posted to the painting loop).
  void ImportPicture(QString filename);
  void ImportPicture(QImage img, QString name);
  void ImportPicture(QImage img);
  void ScalableImageButtonOk_clicked();
  void ScalableImageButtonCancel_clicked();
  // Pointer recording and replay; without a name, "mouse_recorder.dat" in
  // the working folder.
  void RecordMouse();
  void RecordMouse(QString filename);
  void ReplayMouse();
  void ReplayMouse(QString filename);
  // Brush-icon mode's Save and Cancel.
  void NewBrushButtonSave_clicked();
  void NewBrushButtonCancel_clicked();
  // The cursor and the brush outline of this frame.
  void UpdateCursor();

public:
  // Whether the pointer is over the canvas itself, not over a window or a
  // control above it.
  bool IsPointerOverCanvas() const;

protected:
  bool event(QEvent* pEvent) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  void mousePressEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void wheelEvent(QWheelEvent* pEvent) override;
  void keyPressEvent(QKeyEvent* pEvent) override;
  void keyReleaseEvent(QKeyEvent* pEvent) override;
  void leaveEvent(QEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;
  void tabletEvent(QTabletEvent* pEvent) override;
  void initializeGL() override;
  void resizeGL(int width, int height) override;

private:
  void BuildControls();
  void SetCoreHooks();
  // The GL steps the core asks for (glwidget_gl.cpp), with the context current.
  void BeginFrameGl();
  void PopFrameMatrixGl();
  void CreateTexturesGl();
  bool UploadViewGl();
  void DrawCanvasGl();
  void PaintOverlays();
  void ResizeGl();
  void ConnectPlacement();
  void ConnectBrushIcon();
  // The picture being placed, its handle box and its Ok and Cancel.
  void PaintPlacement(QPainter& painter);
  // Runs the pen lift's body that a re-render held back, if the repaint
  // thread is idle now; returns whether nothing is owed any more.
  bool SettleTabletRelease();

public:
  // The brush-icon overlay, every frame of the mode.
  void DrawBrushIcon(QPainter* pPainter);

public:
  std::unique_ptr<Image> mpTextureStagingImage;
  std::unique_ptr<GlTexture> mpTextureCanvas;
  std::unique_ptr<GlTexture> mpTextureChessboard;
  DialogProcessing* mpDialogProcessing = nullptr;
  std::unique_ptr<WacomController> mpWacomController;
  // Qt children of the widget.
  LeapMotionController* mpLeapMotionController = nullptr;
  QWidget* mpNewBrushControls = nullptr;
  QPushButton* mpNewBrushButtonSave = nullptr;
  QPushButton* mpNewBrushButtonCancel = nullptr;
  QLineEdit* mNewBrushNameEdit = nullptr;
  QWidget* mpScalableImageControls = nullptr;
  QPushButton* mpScalableImageButtonOk = nullptr;
  QPushButton* mpScalableImageButtonCancel = nullptr;
  // The brush-icon preview, rebuilt when the icon changed.
  QPixmap mBrushIconPreview;

private:
  StartupError mStartupError = StartupError::NONE;
  // A pen lift that came while a re-render ran: its body (the start values
  // back) still to run. Empty when nothing is owed; GUI thread only.
  std::function<void()> mOwedTabletRelease;
  // A repaint or an expose that came while the canvas's own paint ran (a
  // modal box or a busy cursor inside a tick runs a nested event loop
  // there): asked for again once that paint has ended.
  bool mHeldRepaint = false;
};
