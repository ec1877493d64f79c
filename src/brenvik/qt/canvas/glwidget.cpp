#include "glwidget.h"

#include <iostream>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include "application_constants.h"
#include "cursor_manager.h"
#include "dialog_info.h"
#include "dialog_processing.h"
#include "gl_texture.h"
#include "image.h"
#include "leap_motion_controller.h"
#include "message_boxes.h"
#include "statistics.h"
#include "text_fit.h"
#include "timer.h"
#include "viewport.h"
#include "wacom_controller.h"

GLWidget::GLWidget(QWidget* pParent)
  : QGLWidget(pParent), mpCore(std::make_unique<PainterCore>()),
    mFunPtr_GetGradient(mpCore->mFunPtr_GetGradient), mFunPtr_SetGradient(mpCore->mFunPtr_SetGradient),
    mFunPtr_SetBasicColor(mpCore->mFunPtr_SetBasicColor),
    mFunPtr_SelectCurrentLayer(mpCore->mFunPtr_SelectCurrentLayer), mIsSaved(mpCore->mIsSaved),
    mIsSavedInArtworkFormat(mpCore->mIsSavedInArtworkFormat), mStartingUp(mpCore->mStartingUp),
    mEditorModToRestore(mpCore->mEditorModToRestore), mEditorModTemporary(mpCore->mEditorModTemporary),
    mAltKeyDown(mpCore->mAltKeyDown), mShowDots(mpCore->mShowDots), mShowCursor(mpCore->mShowCursor),
    mEvents(mpCore->mEvents)
{
  Timer timer;
  BRENVIK_TIMING_LINE(timer, "t1");
  if (!isValid()) {
    ShowErrorMessage(tr("We are sorry, but %1 is unable to start, because your system has no OpenGL support.")
                       .arg(GetProductTitle()));
    // Does nothing before the event loop runs: whoever made the widget
    // reads GetStartupError() and ends the program.
    QCoreApplication::quit();
    mStartupError = StartupError::NO_OPENGL;
  }
  BRENVIK_TIMING_LINE(timer, "t2");

  setAutoFillBackground(false);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // The native window's exposes go through eventFilter(). This one was made
  // before event() could see a window-id change.
  if (QWindow* pWindow = windowHandle())
    pWindow->installEventFilter(this);
  CursorManager::GetInstance().mpDefaultWidget = this;
  BRENVIK_TIMING_LINE(timer, "t3");

  BuildControls();
  BRENVIK_TIMING_LINE(timer, "t9");

  // Without a main window to belong to, the dialog goes with the canvas.
  QWidget* pDialogParent = MessageBoxParent();
  mpDialogProcessing = new DialogProcessing(pDialogParent ? pDialogParent : this);
  connect(mpDialogProcessing, &DialogProcessing::Canceled, this, &GLWidget::DialogProcessingCanceled);
  mpWacomController = std::make_unique<WacomController>(this);
  mpCore->mpWacomController = mpWacomController.get();
  mpCore->mStrokeRepaintThread.mMakePressureApplier = [pTablet = mpWacomController.get()] {
    return pTablet->MakeFlamePressureApplier();
  };
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &GLWidget::OnAboutToQuit);

  PainterCore* pCore = mpCore.get();
  connect(pCore, &PainterCore::PainterCoreInitialized, this, &GLWidget::PainterCoreInitialized);
  connect(pCore, &PainterCore::PainterArtworkInitialized, this, &GLWidget::PainterArtworkInitialized);
  connect(pCore, &PainterCore::FpsChanged, this, &GLWidget::FpsChanged);
  connect(pCore, &PainterCore::MainLoopBegin, this, &GLWidget::MainLoopBegin);
  connect(pCore, &PainterCore::MainLoopEnd, this, &GLWidget::MainLoopEnd);
  connect(pCore, &PainterCore::ReplayMouseFinished, this, &GLWidget::ReplayMouseFinished);
  connect(pCore, &PainterCore::LayerChanged, this, &GLWidget::LayerChanged);
  connect(pCore, &PainterCore::MouseClicked, this, &GLWidget::MouseClicked);
  connect(pCore, &PainterCore::EditorPathPaintParamsChanged, this, &GLWidget::EditorPathPaintParamsChanged);
  ConnectPlacement();
  ConnectBrushIcon();
  SetCoreHooks();
  BRENVIK_TIMING_LINE(timer, "t10");
}

GLWidget::~GLWidget()
{
  std::cerr << "Brenvik Statistics:\n" << *mpCore->GetStatistics() << std::endl;
  if (CursorManager::GetInstance().mpDefaultWidget == this)
    CursorManager::GetInstance().mpDefaultWidget = nullptr;
  // Texture names belong to this widget's context.
  if (isValid())
    makeCurrent();
  mpTextureCanvas.reset();
  mpTextureChessboard.reset();
  mpTextureStagingImage.reset();
  // The thread uses the core while it runs.
  mpCore->OnAboutToQuit();
  // Hooks and controllers point into this widget; the core goes first.
  mpCore->mpWacomController = nullptr;
  mpCore.reset();
}

void GLWidget::BuildControls()
{
  // Brush-icon mode: a name for the new preset, Save and Cancel.
  mpNewBrushControls = new QWidget(this);
  mpNewBrushControls->setObjectName(QStringLiteral("mpNewBrushControls"));
  mNewBrushNameEdit = new QLineEdit(QStringLiteral("brush name"), mpNewBrushControls);
  mNewBrushNameEdit->setGeometry(80, 150, 150, 20);
  mNewBrushNameEdit->setAutoFillBackground(false);
  mNewBrushNameEdit->installEventFilter(this);
  mpNewBrushButtonSave = new QPushButton(tr("Save"), mpNewBrushControls);
  mpNewBrushButtonCancel = new QPushButton(tr("Cancel"), mpNewBrushControls);
  auto* pBrushLayout = new QHBoxLayout(mpNewBrushControls);
  pBrushLayout->setContentsMargins(2, 2, 2, 2);
  pBrushLayout->addWidget(mNewBrushNameEdit);
  pBrushLayout->addWidget(mpNewBrushButtonSave);
  pBrushLayout->addWidget(mpNewBrushButtonCancel);
  // The name and both buttons show whole in the font at hand.
  GrowToText(mpNewBrushControls);
  mpNewBrushControls->hide();
  CursorManager::GetInstance().SetCursor(CursorType::BASIC, mpNewBrushControls);

  // Placing a picture: Ok and Cancel.
  mpScalableImageControls = new QWidget(this);
  mpScalableImageControls->setObjectName(QStringLiteral("mpScalableImageControls"));
  // Every pixel of the controls is their own: the canvas under them is drawn
  // by GL, not into the window's backing store, so a see-through margin or
  // gap would show whatever was there before (the last controls' text).
  mpScalableImageControls->setAutoFillBackground(true);
  mpScalableImageButtonOk = new QPushButton(tr("Ok"), mpScalableImageControls);
  mpScalableImageButtonCancel = new QPushButton(tr("Cancel"), mpScalableImageControls);
  auto* pPictureLayout = new QHBoxLayout(mpScalableImageControls);
  pPictureLayout->setContentsMargins(2, 2, 2, 2);
  pPictureLayout->addWidget(mpScalableImageButtonOk);
  pPictureLayout->addWidget(mpScalableImageButtonCancel);
  mpScalableImageControls->hide();
  CursorManager::GetInstance().SetCursor(CursorType::BASIC, mpScalableImageControls);
}

void GLWidget::SetCoreHooks()
{
  PainterCoreHooks& hooks = mpCore->mHooks;
  // The virtual desktop in device pixels.
  hooks.devicePixelRatio = [] {
    QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? static_cast<int>(pScreen->devicePixelRatio()) : 1;
  };
  hooks.screenWidth = [ratio = hooks.devicePixelRatio] {
    QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->virtualSize().width() * ratio() : 0;
  };
  hooks.screenHeight = [ratio = hooks.devicePixelRatio] {
    QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->virtualSize().height() * ratio() : 0;
  };
  hooks.createTextures = [this] { CreateTexturesGl(); };
  hooks.beginFrame = [this] { BeginFrameGl(); };
  hooks.popFrameMatrix = [this] { PopFrameMatrixGl(); };
  hooks.uploadView = [this] { return UploadViewGl(); };
  hooks.drawCanvas = [this] { DrawCanvasGl(); };
  hooks.paintOverlays = [this] { PaintOverlays(); };
  hooks.finish = [] { glFinish(); };
  hooks.resize = [this] { ResizeGl(); };
  hooks.requestRepaint = [this] { update(); };
  hooks.tabletPressure = [this] { return mpWacomController->mLastPressure; };
  hooks.drawScalableImageControls = [this](QPainter* pPainter) { PaintPlacement(*pPainter); };
  hooks.updateCursor = [this] { UpdateCursor(); };
  hooks.modalWindowUp = [] { return QApplication::activeModalWidget() != nullptr; };
  hooks.askSingleStroke = [this] {
    QWidget* pParent = MessageBoxParent();
    DialogInfo dialog(DialogInfo::ID_REPLACE_VECTOR_STROKE, pParent ? pParent : this);
    dialog.SetText(tr("Only a single stroke can be painted on a vector layer. Painting another stroke discards the "
                      "previous one.\n\nWould you like to discard the stroke and paint a new one?"));
    return dialog.exec();
  };
  // The re-render's progress; Start runs the dialog modally.
  hooks.progressSetMaximum = [this](int maximum) { mpDialogProcessing->SetMaximum(maximum); };
  hooks.progressIncrement = [this](int steps) { mpDialogProcessing->Increment(steps); };
  hooks.progressStart = [this](QString const& text) { mpDialogProcessing->Start(text); };
  hooks.progressClose = [this] { mpDialogProcessing->close(); };
  hooks.mouseButtonsHeld = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; };
}

void GLWidget::initializeGL()
{
  mpCore->SetWidgetSize(width(), height());
  if (mpCore->InitializeCore() == PainterCore::CoreStart::FAILED) {
    // The user has been told. exit() ends a running loop; before it runs,
    // the code that showed the widget ends the program.
    mStartupError = StartupError::CORE_FAILED;
    QCoreApplication::exit(1);
    return;
  }
  mpLeapMotionController = new LeapMotionController(this);
  connect(mpLeapMotionController, &LeapMotionController::FrameReceived, this, &GLWidget::OnLeapFrameReceived);
}

void GLWidget::PreferencesChanged()
{
  mpCore->PreferencesChanged();
  if (mpLeapMotionController)
    mpLeapMotionController->LoadSettings();
  mpWacomController->LoadSettings();
}

void GLWidget::DialogProcessingCanceled()
{
  emit EventPressFromGlWidgetChanged(QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1));
}

void GLWidget::OnLeapFrameReceived(Leap::Frame) {}
