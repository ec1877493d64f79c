#include "stroke_repaint_thread.h"

#include <algorithm>
#include <new>

#include <QMutexLocker>
#include <QtGlobal>

#include "brush_flame.h"
#include "canvas.h"
#include "color_qt.h"
#include "editor_path.h"
#include "float_to_int.h"
#include "image_one_frame.h"
#include "image_one_frame_iterator.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "mouse.h"
#include "painter_interface.h"
#include "palette.h"
#include "scoped_guard.h"
#include "svg_writer.h"
#include "viewport.h"

// The worker's own pointer state, palette, brush and hit buffer.
struct StrokeRepaintThread::RepaintTools
{
  Mouse mouse;
  Palette palette;
  // Made again for every pass: a pass cut short leaves the brush mid-fade,
  // and the next one must start as a live stroke does. No viewport and no
  // layer manager: the pass fixes scale, offset, stroke scale and target
  // itself.
  std::unique_ptr<BrushFlame> brush;
  std::unique_ptr<ImageOneFrame> hits;
};

// What a request saw on the GUI thread, for the passes it starts.
struct StrokeRepaintThread::Request
{
  Palette palette;
  Coord2d<float> offset;
  float strokeScale = 1.0f;
  BoundingBox<int> wrapBox;
  int threadCount = 0;
  PressureApplier pressure;
  // Taken over from the GUI's flame brush; written and deleted by one pass.
  std::unique_ptr<SvgWriter> pSvg;
  // The GUI's flame brush fills polygons (an export or a high-resolution
  // render): the pass does too, at that detail, whatever the stroke keeps.
  bool fillPolygons = false;
  int polygonsDetail = 0;
};

StrokeRepaintThread::StrokeRepaintThread(PainterQtInterface* pPainter, QObject* pParent)
  : PaintingThread(pPainter, pParent), mpTools(std::make_unique<RepaintTools>())
{
  mName = "StrokeRepaintThread";
  // Made with the canvas widget, before the core and its viewport exist.
  mpPath = std::make_unique<EditorPath>(nullptr);
  // Logged at creation under its first name; later output uses this one.
  mMutex.mName = QStringLiteral("StrokeRepaintThreadMutex");
}

StrokeRepaintThread::~StrokeRepaintThread()
{
  // The worker may still read the stroke copy: stop it before the copy goes.
  Stop();
}

int StrokeRepaintThread::PreviewIterations(int n)
{
  float v = static_cast<float>(n);
  v = v - 1.0f;
  v = v / 99.0f;
  v = v * -99.0f;
  v = v + 100.0f;
  if (v < 1.0f)
    return 1;
  if (v > 100.0f)
    return 100;
  return static_cast<int>(v);
}

std::unique_ptr<StrokeRepaintThread::Request> StrokeRepaintThread::TakeSnapshot()
{
  auto request = std::make_unique<Request>();
  if (Palette* pPalette = mpPainter->GetPalette())
    request->palette.CopySettingsFrom(*pPalette);
  if (Viewport* pViewport = mpPainter->GetViewport())
    request->offset = pViewport->GetOffset();
  if (Canvas* pCanvas = mpPainter->GetCanvas())
    request->wrapBox = pCanvas->GetSafeBox();
  if (BrushFlame* pFlame = mpPainter->GetBrushFlame()) {
    request->threadCount = pFlame->mThreadCount;
    ParameterBool const* pPolygons = pFlame->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS);
    ParameterInt const* pDetail = pFlame->mParameters.GetInt(BrushFlameParameterIds::FILL_POLYGONS_DETAIL);
    request->fillPolygons = pPolygons && pPolygons->mValue;
    request->polygonsDetail = pDetail ? pDetail->mValue : 0;
    // The export belongs to the pass from now on.
    request->pSvg.reset(pFlame->mpSvgWriter);
    pFlame->mpSvgWriter = nullptr;
  }
  if (mMakePressureApplier)
    request->pressure = mMakePressureApplier();
  return request;
}

void StrokeRepaintThread::RepaintPath(bool highQuality, EditorPath* pPath, int layerId, bool doCreateActionAfterRepaint)
{
  if (!pPath)
    return;
  if (pPath->mPoints.empty()) {
    ClearLayerImage(layerId);
    RenderLayer(layerId);
    return;
  }
  QMutexLocker lock(&mMutex);
  std::unique_ptr<Request> request = TakeSnapshot();
  LayerManager* pLayers = mpPainter->GetLayerManager();
  if (auto* pLayer = pLayers ? dynamic_cast<LayerEditable*>(pLayers->GetLayerById(layerId)) : nullptr)
    request->strokeScale = pLayer->GetStrokeAreaScale();
  if (IsActive() && layerId != mLayerId) {
    HeldBack& held = mHeldBack[layerId];
    if (!held.path)
      held.path = std::make_unique<EditorPath>(nullptr);
    *held.path = *pPath;
    held.request = std::move(request);
    RequestRepaint(highQuality, layerId, doCreateActionAfterRepaint);
    return;
  }
  if (pPath != mpPath.get())
    *mpPath = *pPath;
  mpRequest = std::move(request);
  RequestRepaint(highQuality, layerId, doCreateActionAfterRepaint);
}

void StrokeRepaintThread::TakeHeldBackRequest(int layerId)
{
  auto it = mHeldBack.find(layerId);
  if (it == mHeldBack.end())
    return;
  if (it->second.path && it->second.request) {
    *mpPath = *it->second.path;
    mpRequest = std::move(it->second.request);
  }
  mHeldBack.erase(it);
}

void StrokeRepaintThread::DropHeldBackRequests()
{
  mHeldBack.clear();
}

bool StrokeRepaintThread::IsExportingSvg()
{
  QMutexLocker lock(&mMutex);
  return mPassExportsSvg || (mpRequest && mpRequest->pSvg);
}

void StrokeRepaintThread::run()
{
  for (;;) {
    if (RunPass() && EndOrContinue())
      return;
  }
}

bool StrokeRepaintThread::RunPass()
{
  EditorPath stroke(nullptr);
  bool hq = true;
  int layerId = -1;
  bool svg = false;
  {
    QMutexLocker lock(&mMutex);
    hq = mHighQuality;
    stroke = *mpPath;
    layerId = mLayerId;
    if (mpRequest)
      mpPassRequest = std::move(mpRequest);
    svg = mpPassRequest && mpPassRequest->pSvg;
    mPassExportsSvg = svg;
    emit RepaintStarted(layerId);
  }

  LayerManager* pLayers = mpPainter->GetLayerManager();
  Layer* pFound = pLayers ? pLayers->GetLayerById(layerId) : nullptr;
  auto* pLayer = pFound && pFound->GetType() == LayerType::EDITABLE ? dynamic_cast<LayerBitmap*>(pFound) : nullptr;
  if (pLayer && mpPassRequest) {
    try {
      PaintPass(stroke, *mpPassRequest, hq, layerId, pLayer, svg);
    } catch (std::exception const& e) {
      // Nobody to tell on this thread; the layer keeps what was painted and
      // the next request paints it again.
      qWarning("Stroke re-render failed: %s", e.what());
    }
  }

  QMutexLocker lock(&mMutex);
  const bool doRestart = mRestart || mStop;
  if (doRestart && pLayer)
    emit Progress(-1, 1, layerId, hq);
  emit RepaintFinished(hq, mDoCreateActionAfterRepaint, doRestart, layerId);
  if (svg) {
    if (doRestart)
      mpPassRequest->pSvg->RemoveFile();
    // Destroying the writer closes the document.
    mpPassRequest->pSvg.reset();
    if (mpTools->brush)
      mpTools->brush->mpSvgWriter = nullptr;
    mPassExportsSvg = false;
  }
  return FinishPass();
}

bool StrokeRepaintThread::PaintPass(EditorPath& stroke, Request& request, bool hq, int layerId, LayerBitmap* pLayer,
                                    bool svg)
{
  RepaintTools& tools = *mpTools;
  tools.brush = std::make_unique<BrushFlame>(&tools.mouse, nullptr, &tools.palette, nullptr);
  BrushFlame& brush = *tools.brush;
  Mouse& mouse = tools.mouse;
  Image* pImage = pLayer->GetImage();
  const int width = pImage->GetWidth();
  const int height = pImage->GetHeight();
  if (!tools.hits)
    tools.hits = std::make_unique<ImageOneFrame>(width, height, &tools.palette);
  else if (tools.hits->GetWidth() != width || tools.hits->GetHeight() != height)
    tools.hits->Resize(width, height);
  if (tools.hits->GetWidth() != width || tools.hits->GetHeight() != height)
    throw std::bad_alloc();
  tools.hits->SetWrapBounds(request.wrapBox);
  tools.hits->SetMode(tools.hits->GetMode());

  if (!svg)
    ClearLayerImage(layerId);

  const float s = stroke.mViewportScale;
  const Coord2d<float> offset = request.offset;
  const float ox = offset.x;
  const float oy = offset.y;

  // Paint settings: the live palette's table and timing, the stroke's own
  // colour choice, brush and chain.
  tools.palette.CopySettingsFrom(request.palette);
  EditorPathPaintParams const& params = stroke.mPaintParams;
  if (params.mValid) {
    params.ApplyToBrush(brush);
    tools.palette.GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT)->mValue = params.mUseGradient;
    tools.palette.mBasicColor = ColorToRgba(params.mBasicColor);
  }
  if (request.fillPolygons) {
    brush.mParameters.GetBool(BrushFlameParameterIds::DO_FILL)->mValue = true;
    brush.mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS)->mValue = true;
    brush.mParameters.GetInt(BrushFlameParameterIds::FILL_POLYGONS_DETAIL)->mValue = request.polygonsDetail;
  }
  tools.palette.Update();

  brush.mpSvgWriter = svg ? request.pSvg.get() : nullptr;
  brush.SetImage(pImage);
  brush.SetImageOneFrame(tools.hits.get());
  brush.SetFixedScale(s);
  brush.SetFixedOffset(offset);
  brush.SetStrokeScale(request.strokeScale);
  brush.mThreadCount = request.threadCount;
  brush.mHighQuality = hq;
  stroke.mHighQuality = hq;
  brush.mMixImageOneFrame = [pLayers = mpPainter->GetLayerManager(), pLayer, pImage](
                              ImageOneFrame* pFrame, ImageOneFrameMixMode::Enum mode, bool render) {
    BoundingBox<int> box = pFrame->DrawOnImage(pImage, mode);
    box.minX = std::max(box.minX, 0);
    box.minY = std::max(box.minY, 0);
    box.maxX = std::min(box.maxX, pImage->GetWidth() - 1);
    box.maxY = std::min(box.maxY, pImage->GetHeight() - 1);
    if (render) {
      ImageOneFrame_PixelsIndicesIterator pixels(pFrame);
      pLayers->RenderLayer(pLayer, box, &pixels);
    }
    pFrame->SetMode(pFrame->GetMode());
    return box;
  };
  ScopedGuard restoreBrush([&brush] {
    brush.ResetFixedScale();
    brush.mHighQuality = true;
    brush.mpSvgWriter = nullptr;
  });

  // The pointer as it was when the stroke began, in this pass's screen.
  mouse = stroke.mFirstFrameMouse ? *stroke.mFirstFrameMouse : Mouse();
  for (Coord2d<float>* p : {&mouse.pos, &mouse.pos_prev, &mouse.pos_press, &mouse.pos_release})
    *p = Coord2d<float>((p->x + ox) * s, (p->y + oy) * s);

  Strings& chain = brush.mStrings;
  if (stroke.mFirstFrameStrings) {
    StringVec& newest = chain.mFrames[Strings::FRAMES - 1];
    newest = *stroke.mFirstFrameStrings;
    newest.CanvasToScreen(s, offset);
  }
  chain.mSeed = static_cast<int>(stroke.mStringSeed);
  chain.UpdateParameters();
  chain.ComputeMasses();
  chain.ShiftFrames();

  std::vector<EditorPoint> const& points = stroke.mPoints;
  const int n = static_cast<int>(points.size());
  // Saturating: a stroke far off the canvas at a large view scale lies
  // beyond int.
  auto moveTo = [&mouse, s, ox, oy](EditorPoint const& p) {
    mouse.pos_prev = mouse.pos;
    mouse.pos = Coord2d<float>(static_cast<float>(TruncateToIntSaturated((ox + p.x) * s)),
                               static_cast<float>(TruncateToIntSaturated((oy + p.y) * s)));
    mouse.moved = mouse.pos != mouse.pos_prev;
  };
  for (int k = 0; k < 2 && k < n; ++k) {
    moveTo(points[static_cast<std::size_t>(k)]);
    chain.Update(TruncateToIntSaturated(mouse.pos.x), TruncateToIntSaturated(mouse.pos.y),
                 TruncateToIntSaturated(mouse.pos_prev.x), TruncateToIntSaturated(mouse.pos_prev.y));
    chain.ShiftFrames();
  }
  mouse.button_pressed = 1;
  // The brush is the pass's own: starting it tells no panel anything.
  brush.StartDrawing();
  brush.mPreviewMegaIterations = PreviewIterations(n);
  brush.mPreviewSubsteps = 2;

  for (int i = 2;; ++i) {
    if (i >= n && !brush.IsDrawing())
      break;
    if (mStepHook)
      mStepHook(i, hq);
    {
      QMutexLocker lock(&mMutex);
      if (mRestart || mStop)
        break;
    }
    float pressure = 0.0f;
    if (i < n) {
      EditorPoint const& p = points[static_cast<std::size_t>(i)];
      moveTo(p);
      mouse.button_pressed = p.mbut;
      pressure = p.pressure;
      if (p.mbut == 0 && brush.IsDrawing())
        brush.FinishDrawing();
    } else {
      brush.FinishDrawing();
    }
    tools.palette.Update();
    if (request.pressure)
      request.pressure(brush, pressure);
    brush.RefreshParameters();
    ++brush.mParametersLock;
    {
      ScopedGuard unlock([&brush] { --brush.mParametersLock; });
      brush.Update();
    }
    emit Progress(i, n - 1, layerId, hq);
  }

  bool cut = false;
  {
    QMutexLocker lock(&mMutex);
    cut = mRestart || mStop;
  }
  if (cut) {
    brush.FinishDrawingImmediately();
  } else if (!svg) {
    // The view follows in the next tick on the GUI thread, which also
    // applies changed layer parameters.
    mpPainter->GetLayerManager()->RenderLayer(pLayer, pImage->GetWholeBox(), nullptr);
  }
  return cut;
}
