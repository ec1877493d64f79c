// Building the painting core: the default canvas and its fall-back, the fixed
// order in which the core objects are made and wired, the listeners the core
// registers and the mix function of the flame brush.
#include "painter_core.h"

#include <algorithm>
#include <stdexcept>

#include <QTimer>

#include "actions.h"
#include "application_constants.h"
#include "brush_eraser.h"
#include "brush_fill.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "brush_simple.h"
#include "canvas.h"
#include "editor.h"
#include "gradient.h"
#include "image_one_frame_iterator.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "memory_manager.h"
#include "mouse_pos_buffer.h"
#include "palette.h"
#include "renderer_gl.h"
#include "scoped_guard.h"
#include "settings.h"
#include "timer.h"
#include "user_report.h"
#include "viewport.h"

namespace
{
// Settings are edited by hand too: a percentage beyond this is taken as it.
constexpr int kMaxSafeBoundaryPercent = 1000;
} // namespace

PainterCore::CoreStart PainterCore::InitializeCore()
{
  try {
    SetupPainterCore();
    return CoreStart::DEFAULT_CANVAS;
  } catch (std::exception const& first) {
    try {
      SetupPainterCore(100, 100, [] {});
    } catch (std::exception const& second) {
      // Half a core must not tick.
      mPainterCoreInitialized = false;
      UserReport::Exception(second, QStringLiteral("Unable to initialize the application."));
      return CoreStart::FAILED;
    }
    UserReport::Exception(
      first, QStringLiteral("Unable to initialize the canvas with default dimensions. Downscaling to 100x100 canvas."));
    return CoreStart::SMALL_CANVAS;
  }
}

int PainterCore::DefaultSafeBoundary(int width, int height, int percent)
{
  percent = std::clamp(percent, 0, kMaxSafeBoundaryPercent);
  // Single precision, the percentage divided first, truncated.
  const float border =
    static_cast<float>(width + height) * 0.5f * (static_cast<float>(percent) / 100.0f);
  return static_cast<int>(border);
}

void PainterCore::SetupPainterCore()
{
  const QSize size = GetDefaultCanvasSize();
  Settings settings;
  settings.beginGroup(QStringLiteral("safe_boundary"));
  const int percent = settings.value(QStringLiteral("size_percent")).toInt();
  settings.endGroup();
  const int border = DefaultSafeBoundary(size.width(), size.height(), percent);
  // Runs inside the build and again in the first new artwork, whose canvas
  // starts without a safe boundary.
  SetupPainterCore(size.width() + 2 * border, size.height() + 2 * border,
                   [this, border] { mpCanvas->mSafeBoundary = border; });
}

void PainterCore::SetupPainterCore(int canvasWidth, int canvasHeight)
{
  SetupPainterCore(canvasWidth, canvasHeight, [] {});
}

void PainterCore::SetupPainterCore(int canvasWidth, int canvasHeight, boost::function<void()> funAfter)
{
  // Every object below replaces (and deletes) the one of an earlier build,
  // so the fall-back can build over a half-built core.
  Timer timer;
  mPainterCoreInitialized = false;
  BRENVIK_TIMING_LINE(timer, "t2");

  mpActions = std::make_unique<Actions>();
  mpActions->SetRecording(false);
  mPendingActionBitmap.reset();
  mPendingActionEditable.reset();
  mPendingActionMovePoints.reset();
  mPendingActionManipulateBoundingBox.reset();
  mPendingActionParametersChange.reset();
  BRENVIK_TIMING_LINE(timer, "t3");
  MemoryManager::GetInstance()->SetActions(mpActions.get());
  BRENVIK_TIMING_LINE(timer, "t4");

  mpRenderer = mHooks.createRenderer ? mHooks.createRenderer() : std::make_unique<RendererGl>();
  mpRenderer->mWidth = mWidgetSize.width();
  mpRenderer->mHeight = mWidgetSize.height();
  mpRenderer->mFunPtr_GetScreenWidth =
    mHooks.screenWidth ? mHooks.screenWidth : std::function<int()>([this] { return mWidgetSize.width(); });
  mpRenderer->mFunPtr_GetScreenHeight =
    mHooks.screenHeight ? mHooks.screenHeight : std::function<int()>([this] { return mWidgetSize.height(); });
  mpRenderer->mFunPtr_GetDevicePixelRatio =
    mHooks.devicePixelRatio ? mHooks.devicePixelRatio : std::function<int()>([] { return 1; });
  if (mHooks.resize)
    mHooks.resize();
  BRENVIK_TIMING_LINE(timer, "t5");

  mpPalette = std::make_unique<Palette>();
  mpPalette->mBasicColor = ColorAuc(255, 255, 255, 255);
  BRENVIK_TIMING_LINE(timer, "t6");

  mpCanvas = std::make_unique<Canvas>(canvasWidth, canvasHeight);
  mpCanvasBrushIcon = std::make_unique<Canvas>(256, 256);
  mpCanvasBrushIcon->GetImage()->Fill(ColorAucPremul(0, 0, 0, 255));
  mpCanvasBrushIcon->GetImage()->AddUpdateCallback(
    [this](BoundingBox<int> const&) { mBrushIconPreviewDirty = true; }, true);
  BRENVIK_TIMING_LINE(timer, "t7");

  mpViewport = std::make_unique<Viewport>(mpCanvas.get(), mpRenderer.get());
  mpViewport->FitToWindow();
  BRENVIK_TIMING_LINE(timer, "t8");

  mpLayerManager = std::make_unique<LayerManager>(mpCanvas.get(), &mMouseGui, mpViewport.get());
  mpLayerManager->mTopFirst = true;
  BRENVIK_TIMING_LINE(timer, "t9");

  // A model of an earlier build would outlive the stack it shows; views
  // attached to it let go of it when it is deleted.
  delete mpLayersModel;
  mpLayersModel = new LayersModel(mpLayerManager.get(), mpActions.get(), this);
  BRENVIK_TIMING_LINE(timer, "t10");

  mpImageOneFrame = std::make_unique<ImageOneFrame>(canvasWidth, canvasHeight, mpPalette.get());
  Image* pIconImage = mpCanvasBrushIcon->GetImage();
  mpImageOneFrameBrushIcon =
    std::make_unique<ImageOneFrame>(pIconImage->GetWidth(), pIconImage->GetHeight(), mpPalette.get());
  BRENVIK_TIMING_LINE(timer, "t11");

  mpBrushEraser = std::make_unique<BrushEraser>(&mMouse, mpViewport.get());
  mpBrushEraser->SetImageOneFrame(mpImageOneFrame.get());
  BRENVIK_TIMING_LINE(timer, "t12");
  mpBrushSimple = std::make_unique<BrushSimple>(&mMouse, mpViewport.get(), mpPalette.get());
  mpBrushSimple->SetImageOneFrame(mpImageOneFrame.get());
  BRENVIK_TIMING_LINE(timer, "t12a");
  mpBrushFill = std::make_unique<BrushFill>(&mMouse, mpViewport.get(), this);
  mpBrushFill->SetImageOneFrame(mpImageOneFrame.get());
  BRENVIK_TIMING_LINE(timer, "t13");
  mpBrushFlame = std::make_unique<BrushFlame>(&mMouse, mpViewport.get(), mpPalette.get(), mpLayerManager.get());
  mpBrushFlame->SetImageOneFrame(mpImageOneFrame.get());
  BRENVIK_TIMING_LINE(timer, "t14");
  mpBrushFlame->mMixImageOneFrame = [this](ImageOneFrame* pFrame, ImageOneFrameMixMode::Enum mode, bool render) {
    return MixImageOneFrame(pFrame, mode, render);
  };
  BRENVIK_TIMING_LINE(timer, "t15");

  RegisterLayerListeners();
  BRENVIK_TIMING_LINE(timer, "t18");

  mpBrushManager = std::make_unique<BrushManager>();
  mpBrushManager->AddBrush(BrushId::ERASER, mpBrushEraser.get());
  mpBrushManager->AddBrush(BrushId::FLAME, mpBrushFlame.get());
  mpBrushManager->AddBrush(BrushId::FILL, mpBrushFill.get());
  mpBrushManager->AddBrush(BrushId::SIMPLE, mpBrushSimple.get());
  mpBrushManager->SelectBrush(BrushId::FLAME);
  BRENVIK_TIMING_LINE(timer, "t19");

  // The staging image of the texture uploads goes with the textures.
  BRENVIK_TIMING_LINE(timer, "t20");
  AllocateOldSnapPix(canvasWidth, canvasHeight);
  BRENVIK_TIMING_LINE(timer, "t21");
  if (mHooks.createTextures)
    mHooks.createTextures();
  BRENVIK_TIMING_LINE(timer, "t23");

  mpEditor = std::make_unique<Editor>(this, &mMouseGui, GetLayerManager(), GetViewport());
  BRENVIK_TIMING_LINE(timer, "t24");
  mMousePosBuffer = std::make_unique<MousePosBuffer>(3);
  BRENVIK_TIMING_LINE(timer, "t25");

  RunInLayersReset([this, &funAfter, &timer] {
    funAfter();
    BRENVIK_TIMING_LINE(timer, "t26");
    if (mpLayerManager->GetLayersCount() == 0) {
      mpLayerManager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 255));
      BRENVIK_TIMING_LINE(timer, "t27");
      mpLayerManager->SetCurrentLayer(0);
      BRENVIK_TIMING_LINE(timer, "t28");
      mpLayerManager->RenderLayerAt(0);
      BRENVIK_TIMING_LINE(timer, "t29");
    }
  });

  RegisterParameterListeners();
  BRENVIK_TIMING_LINE(timer, "t32");

  mPaintParamsOldSnap.UpdateFrom(mpBrushFlame->mParameters, mpBrushFlame->mStrings.GetParameters(),
                                 CurrentGradient(), BasicColor(), UseGradient());
  BRENVIK_TIMING_LINE(timer, "t33");
  UpdateBrushTargets();
  BRENVIK_TIMING_LINE(timer, "t34");

  mPainterCoreInitialized = true;
  {
    // The main window's listeners change parameters; none of it is a change
    // of an edited stroke.
    ChangeLockCount(false);
    ScopedGuard unmute([this] { ChangeLockCount(true); });
    emit PainterCoreInitialized();
  }
  BRENVIK_TIMING_LINE(timer, "t36");

  SetupNewArtwork(canvasWidth, canvasHeight, funAfter, false);
  BRENVIK_TIMING_LINE(timer, "t37");

  mMainLoopTimer = std::make_unique<QTimer>();
  connect(mMainLoopTimer.get(), &QTimer::timeout, this, &PainterCore::animate);
  mMainLoopTimer->setInterval(25);
  if (mStartPeriodicUpdateRequested)
    mMainLoopTimer->start();
  BRENVIK_TIMING_LINE(timer, "t38");

  // The widget has its final size only later: fit the view again in the
  // second tick.
  AddPreLoopEvent([this] { AddPreLoopEvent([this] { mpViewport->FitToWindow(); }, false); }, false);
  mpActions->SetRecording(true);
}

void PainterCore::RunInLayersReset(std::function<void()> const& body)
{
  mpLayersModel->beginResetModel();
  // Views never stay in a half-begun reset, also when body throws.
  ScopedGuard end([this] { mpLayersModel->endResetModel(); });
  body();
}

void PainterCore::AllocateOldSnapPix(int width, int height)
{
  const int count = width * height;
  mOldSnapPix.reset();
  mOldSnapPixCount = 0;
  mOldSnapPix = std::make_unique<ColorAucPremul[]>(static_cast<std::size_t>(count));
  mOldSnapPixCount = count;
}

void PainterCore::RegisterLayerListeners()
{
  // A hidden current layer disables painting, unless a picture is being
  // placed over it.
  mpLayerManager->AddOnLayerParameterChanged(
    [this](Parameter* pParameter) {
      if (!dynamic_cast<LayerBitmap*>(mpLayerManager->GetCurrentLayer()))
        return;
      auto* pVisible = dynamic_cast<ParameterBool*>(pParameter);
      if (!pVisible || pParameter->mId != LayerParameterIds::VISIBLE)
        return;
      if (!mpScalableImage && mpBrushManager)
        mpBrushManager->mEnabled = pVisible->mValue;
    },
    true);
  // A stroke step still pending is recorded against its own layer before
  // another layer becomes current (or the current one is deleted).
  mpLayerManager->AddOnCurrentLayerChanging([this](int) { FinishPendingStroke(); }, false);
  // First the snapshot, then the brushes follow the new current layer.
  mpLayerManager->AddOnCurrentLayerChanged([this](int) { UpdateOldSnapPix(); }, true);
  mpLayerManager->AddOnCurrentLayerChanged([this](int) { UpdateBrushTargets(); }, true);
}

void PainterCore::RegisterParameterListeners()
{
  Parameters<StringsParameterIds::Enum>& chainParameters = mpBrushFlame->mStrings.GetParameters();

  // The particle count of an editable layer's stored start state follows
  // the chain's.
  auto particleCount = [this](ParameterInt* pParameter) {
    auto* pLayer = dynamic_cast<LayerEditable*>(mpLayerManager->GetCurrentLayer());
    if (pLayer && pLayer->GetEditorPath())
      pLayer->GetEditorPath()->mFirstFrameStrings->mCount =
        std::clamp(pParameter->mValue, 0, StringVec::MAX_PARTICLES);
  };
  ParameterInt* pPartNum = chainParameters.GetInt(StringsParameterIds::PART_NUM);
  pPartNum->mOnChangeCallbacksTyped.Add(particleCount);
  particleCount(pPartNum);

  // A changed brush or chain setting puts the chain back on the pointer,
  // but never in the middle of a stroke.
  auto chainReset = [this](Parameter*) {
    if (!IsCurrentBrushDrawing())
      ReinitStrings();
  };
  for (auto& entry : mpBrushFlame->mParameters) {
    entry.second->mOnChangeCallbacks.Add(chainReset);
    chainReset(entry.second);
  }
  for (auto& entry : chainParameters) {
    entry.second->mOnChangeCallbacks.Add(chainReset);
    chainReset(entry.second);
  }
}

BoundingBox<int> PainterCore::MixImageOneFrame(ImageOneFrame* pImageOneFrame, ImageOneFrameMixMode::Enum mode,
                                               bool render)
{
  auto* pLayer = dynamic_cast<LayerBitmap*>(mpLayerManager->GetCurrentLayer());
  if (!pLayer)
    return BoundingBox<int>();
  Image* pTarget = mIsDrawingBrushIcon ? mpCanvasBrushIcon->GetImage() : pLayer->GetImage();
  BoundingBox<int> box = pImageOneFrame->DrawOnImage(pTarget, mode);
  box.minX = std::max(box.minX, 0);
  box.minY = std::max(box.minY, 0);
  box.maxX = std::min(box.maxX, pTarget->GetWidth() - 1);
  box.maxY = std::min(box.maxY, pTarget->GetHeight() - 1);
  if (!mIsDrawingBrushIcon) {
    mpLayerManager->SetDirtyBox(box);
    if (render) {
      ImageOneFrame_PixelsIndicesIterator pixels(pImageOneFrame);
      mpLayerManager->RenderCurrentLayerInBox(box, &pixels);
    }
    if (mPendingActionBitmap)
      mPendingActionBitmap->ExtendBoundingBox(mpLayerManager->GetDirtyBox());
  }
  // Cleared before the next pass.
  pImageOneFrame->SetMode(pImageOneFrame->GetMode());
  return box;
}

Gradient const& PainterCore::CurrentGradient() const
{
  // An empty function throws std::bad_function_call, as the caller expects.
  Gradient const* pGradient = mFunPtr_GetGradient();
  if (!pGradient)
    throw std::runtime_error("The colour panel gave no current gradient.");
  return *pGradient;
}

QColor PainterCore::BasicColor() const
{
  const ColorAuc c = mpPalette->GetBasicColor();
  return QColor(c.R, c.G, c.B, c.A);
}

bool PainterCore::UseGradient() const
{
  // A missing parameter reads as false.
  return mpPalette->GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT)->mValue;
}
