/*
 * Holds a picture the user places over the canvas, taken from a bitmap layer, a file or a QImage,
 * converted to premultiplied ARGB32 and fitted into the canvas. The box editor drives Move,
 * ScaleRotate and ScaleAxes, which only rewrite mBox, except that a negative divisor also mirrors
 * the pixels. Draw maps mBox through the viewport's scale and offset and clips it to the canvas
 * area on screen. Ok resamples the picture into the source layer, or into a new top layer, between
 * ActionBitmapBegin and ActionBitmapEnd. Cancel re-enables the source layer's rendering. The
 * stored layer pointer is used only while a lookup by its id still returns that same pointer.
 */
#include "scalable_image.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>

#include "actions.h"
#include "bounding_box_editor.h"
#include "canvas.h"
#include "float_to_int.h"
#include "image_qimage.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "memory_manager.h"
#include "painter_interface.h"
#include "picture_reading.h"
#include "user_report.h"
#include "viewport.h"

namespace
{
// All strings here share the "ScalableImage" translation context.
QString ScalableImageTr(char const* text)
{
  return QCoreApplication::translate("ScalableImage", text);
}
} // namespace

ScalableImage::ScalableImage(PainterQtInterface* pPainter) : mpPainter(pPainter) {}

ScalableImage::~ScalableImage() = default;

void ScalableImage::SetImageFromLayer(Layer* pLayer)
{
  // Only bitmap layers can be placed, and any other layer throws before a member changes.
  auto* pBitmap = dynamic_cast<LayerBitmap*>(pLayer);
  if (!pBitmap)
    throw std::runtime_error(ScalableImageTr("Invalid image").toStdString());
  mSourceLayer = pLayer;
  mSourceLayerId = pLayer->GetId();
  // While the floating copy stands in for the layer, the layer stays hidden until Ok or
  // GiveBackSourceLayer turns its rendering back on.
  pLayer->SetDoRender(false);
  QImage copy = ImageToNewQImage(pBitmap->GetImage(), BoundingBox<int>());
  // The layer's pixels are there: a null copy means no memory.
  if (copy.isNull())
    throw std::bad_alloc();
  SetImage(copy, QString());
}

void ScalableImage::SetImageFromFile(QString const& path)
{
  // The link is cleared before the read, so even a throwing read leaves no earlier source layer to
  // be written back by Ok.
  mSourceLayer = nullptr;
  // The reader's reason reaches the user, as when the file is opened.
  SetImage(ReadPictureFile(path), path);
}

void ScalableImage::SetImageFromQImage(QImage const& image, QString const& name)
{
  mSourceLayer = nullptr;
  SetImage(image, name);
}

void ScalableImage::SetImage(QImage const& image, QString const& name)
{
  if (image.isNull())
    throw std::runtime_error(ScalableImageTr("Invalid image").toStdString());
  CheckPictureSize(image.size());
  // One format the layer copy takes, whatever the file held (indexed,
  // grey, 16 bits per channel).
  auto pCopy = std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  if (pCopy->isNull())
    throw std::bad_alloc();
  mImage = std::move(pCopy);
  // Ok names a new layer after the base name of this string.
  mName = name.isEmpty() ? QStringLiteral("imported picture") : name;

  // Fitted into the canvas keeping its aspect, never enlarged, centred.
  Canvas const* pCanvas = mpPainter->GetCanvas();
  const float canvasW = static_cast<float>(pCanvas->GetWidth());
  const float canvasH = static_cast<float>(pCanvas->GetHeight());
  const float w = static_cast<float>(mImage->width());
  const float h = static_cast<float>(mImage->height());
  // With a 2000x1000 picture on an 800x600 canvas, q = 2, so the width step gives 800x400 and the
  // height step is skipped. The box becomes minX 0, minY 100, maxX 799, maxY 499.
  const float q = w / h;
  float fitW = w;
  float fitH = h;
  if (canvasW < fitW) {
    fitW = canvasW;
    fitH = canvasW / q;
  }
  // This test runs after the width step and can shrink it further. A 1000x2000 picture on the same
  // canvas becomes 800x1600 and then 300x600.
  if (canvasH < fitH) {
    fitH = canvasH;
    fitW = q * canvasH;
  }
  mBox.minX = canvasW * 0.5f - fitW * 0.5f;
  mBox.minY = canvasH * 0.5f - fitH * 0.5f;
  // The minus 1 is there because the box is inclusive.
  mBox.maxX = fitW + mBox.minX - 1.0f;
  mBox.maxY = fitH + mBox.minY - 1.0f;

  // Every SetImage replaces the previous editor.
  mBoxEditor = std::make_unique<BoundingBoxEditor>(mpPainter->GetMouseGui(), mpPainter->GetViewport());
  mBoxEditor->mpObject = this;
  mBoxEditor->mCornersScaleOnly = true;
  mBoxEditor->mNoRotationRing = true;
  mBoxEditor->mScaleAboutCentre = false;
  mBoxEditor->SetBox(Coord2d<float>(), Coord2d<float>(-1.0f, -1.0f));
}

void ScalableImage::Draw(QPainter& painter)
{
  if (!mImage)
    return;
  Viewport const* pViewport = mpPainter->GetViewport();
  Canvas const* pCanvas = mpPainter->GetCanvas();
  const float s = pViewport->GetScale();
  const Coord2d<float> off = pViewport->GetOffset();
  // An inverted box gets a zero-width or zero-height target, which the test below rejects, so
  // nothing is drawn.
  const bool inverted = mBox.maxX < mBox.minX || mBox.maxY < mBox.minY;

  // A screen position is (canvas + offset) * scale. The +1 on the right and bottom turns the
  // inclusive box edge into an exclusive one.
  float tl = (mBox.minX + off.x) * s;
  float tt = (mBox.minY + off.y) * s;
  float tr = inverted ? tl : (mBox.maxX + off.x) * s + 1.0f;
  float tb = inverted ? tt : (mBox.maxY + off.y) * s + 1.0f;
  const float vl = off.x * s;
  const float vt = off.y * s;
  const float vr = vl + static_cast<float>(pCanvas->GetWidth()) * s;
  const float vb = vt + static_cast<float>(pCanvas->GetHeight()) * s;
  // The method returns when the target lies wholly outside the canvas on screen or is empty.
  if (tr <= vl || tl >= vr || tb <= vt || tt >= vb || tr <= tl || tb <= tt)
    return;

  // Source pixels per screen pixel.
  const float fx = static_cast<float>(mImage->width()) / (mBox.maxX - mBox.minX + 1.0f) / s;
  const float fy = static_cast<float>(mImage->height()) / (mBox.maxY - mBox.minY + 1.0f) / s;
  float sl = 0.0f;
  float st = 0.0f;
  float sr = static_cast<float>(mImage->width());
  float sb = static_cast<float>(mImage->height());
  // Each screen pixel cut from the target cuts fx or fy source pixels, so the visible part keeps
  // the same mapping.
  if (tl < vl) {
    sl += (vl - tl) * fx;
    tl = vl;
  }
  if (tt < vt) {
    st += (vt - tt) * fy;
    tt = vt;
  }
  if (tr > vr) {
    sr -= (tr - vr) * fx;
    tr = vr;
  }
  if (tb > vb) {
    sb -= (tb - vb) * fy;
    tb = vb;
  }
  const QRect target(TruncateToIntSaturated(tl), TruncateToIntSaturated(tt), TruncateToIntSaturated(tr - tl),
                     TruncateToIntSaturated(tb - tt));
  const QRect source(TruncateToIntSaturated(sl), TruncateToIntSaturated(st), TruncateToIntSaturated(sr - sl),
                     TruncateToIntSaturated(sb - st));
  painter.drawImage(target, *mImage, source);
}

Layer* ScalableImage::FindSourceLayer() const
{
  if (!mSourceLayer)
    return nullptr;
  // The layer may have left the stack while it was being placed.
  LayerManager* pLayers = mpPainter->GetLayerManager();
  // When the id no longer maps to the same pointer, the source counts as gone, and Ok then writes
  // into a new layer.
  return pLayers->GetLayerById(mSourceLayerId) == mSourceLayer ? mSourceLayer : nullptr;
}

void ScalableImage::Ok()
{
  if (!mImage)
    return;
  LayerManager* pLayers = mpPainter->GetLayerManager();
  LayersModel* pModel = mpPainter->GetLayersModel();
  Layer* pSource = FindSourceLayer();
  LayerBitmap* pTarget = nullptr;
  if (pSource) {
    // The source only comes from SetImageFromLayer, which admits bitmap layers alone.
    pTarget = dynamic_cast<LayerBitmap*>(pSource);
    // The undo step names the layer it writes: that layer has to be current.
    if (pLayers->GetCurrentLayer() != pSource)
      pLayers->SetCurrentLayer(pLayers->GetLayerPosition(mSourceLayerId));
  } else {
    // A new layer goes at position 0. A path like "/x/photo.png" names it "photo", made unique by
    // the model.
    pTarget = dynamic_cast<LayerBitmap*>(pModel->CreateLayer(LayerType::BITMAP, 0));
    if (!pTarget)
      return;
    pModel->setData(pModel->index(0, LayersModel::COLUMN_NAME),
                    pModel->MakeUniqueLayerName(QFileInfo(mName).baseName()), Qt::EditRole);
  }

  QImage scaled;
  // The lambda throws bad_alloc when scaling gives a null image for a valid box, so only memory
  // failure counts as not done. The null result of an inverted box is accepted and writes nothing.
  const bool done = RunWithMemoryRetry([&] {
    scaled = GetScaledImage();
    if (scaled.isNull() && !(mBox.maxX < mBox.minX || mBox.maxY < mBox.minY))
      throw std::bad_alloc();
  });
  if (!done) {
    UserReport::Error(ScalableImageTr("Not enough memory for placing the image on a layer"));
    if (pSource) {
      // mSourceLayer stays set here, so a later Cancel finds the layer again.
      GiveBackSourceLayer();
    } else {
      // Undoing the new layer's step takes it out of the stack and out of
      // the history's undo side.
      Actions* pActions = mpPainter->GetActions();
      RecordingLock recordingOff(pActions);
      if (pActions->CanUndo())
        pActions->Undo();
    }
    return;
  }

  const int x0 = TruncateToIntSaturated(mBox.minX);
  const int y0 = TruncateToIntSaturated(mBox.minY);
  int x1 = TruncateToIntSaturated(mBox.maxX);
  int y1 = TruncateToIntSaturated(mBox.maxY);
  // bw is the inclusive last column of the scaled picture. It is limited to the target's last
  // column before the copy.
  const int bw = TruncateToIntSaturated(mBox.maxX - mBox.minX);
  const int bh = TruncateToIntSaturated(mBox.maxY - mBox.minY);
  Image* pImage = pTarget->GetImage();
  // The clear and the copy fall between Begin and End, forming one undo step.
  mpPainter->ActionBitmapBegin();
  if (pSource)
    pImage->Fill(ColorAucPremul(0, 0, 0, 0));
  if (!scaled.isNull())
    QImageToImage(&scaled,
                  pImage,
                  BoundingBox<int>(0, 0, std::min(bw, pImage->GetWidth() - 1), std::min(bh, pImage->GetHeight() - 1)),
                  Coord2d<int>(x0, y0));
  mpPainter->ActionBitmapEnd();
  if (pSource) {
    pSource->SetDoRender(true);
    // Clearing the link makes a Cancel after Ok leave the layer alone.
    mSourceLayer = nullptr;
  }
  // A box from x -10 to 99 on a 64-wide layer re-renders columns 0 to 63.
  BoundingBox<int> changed(std::max(x0, 0), std::max(y0, 0), std::min(x1, pImage->GetWidth() - 1),
                           std::min(y1, pImage->GetHeight() - 1));
  if (pSource)
    changed = pImage->GetWholeBox();  // the cleared pixels outside the box too
  if (!changed.IsEmpty()) {
    pImage->Update(changed);
    pLayers->RenderCurrentLayerInBox(changed, nullptr);
  }
}

void ScalableImage::Cancel()
{
  if (FindSourceLayer())
    GiveBackSourceLayer();
  // The link is dropped even when the layer has already left the stack.
  mSourceLayer = nullptr;
}

void ScalableImage::GiveBackSourceLayer()
{
  // Callers call this only after FindSourceLayer has found the layer, so mSourceLayer is non-null
  // here.
  mSourceLayer->SetDoRender(true);
  LayerManager* pLayers = mpPainter->GetLayerManager();
  // The whole current layer is recomposed, and only when it is a bitmap layer.
  if (auto* pCurrent = dynamic_cast<LayerBitmap*>(pLayers->GetCurrentLayer()))
    pLayers->RenderCurrentLayerInBox(pCurrent->GetImage()->GetWholeBox(), nullptr);
}

QImage ScalableImage::GetScaledImage() const
{
  // Ok tells the null result of an inverted box apart from a failed scaling by testing the box
  // itself.
  if (!mImage || mBox.maxX < mBox.minX || mBox.maxY < mBox.minY)
    return QImage();
  // The +1 is there because the box is inclusive: a box from 0 to 199 gives 200 pixels.
  const int w = TruncateToIntSaturated(mBox.maxX - mBox.minX + 1.0f);
  const int h = TruncateToIntSaturated(mBox.maxY - mBox.minY + 1.0f);
  // The aspect ratio is ignored because ScaleAxes can give the box any ratio.
  return mImage->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

BoundingBox<float> ScalableImage::GetBoundingBox()
{
  return mBox;
}

BoundingBox<float> ScalableImage::GetBoundingBoxRotated(float angle, Coord2d<int> pivot, bool centred)
{
  const Coord2d<float> corners[4] = {
    {mBox.minX, mBox.minY}, {mBox.maxX, mBox.minY}, {mBox.maxX, mBox.maxY}, {mBox.minX, mBox.maxY}};
  return RotatedPointsBox(4, [&corners](int i) { return corners[i]; }, angle, pivot, centred);
}

void ScalableImage::Move(Coord2d<float> delta)
{
  mBox.minX += delta.x;
  mBox.maxX += delta.x;
  mBox.minY += delta.y;
  mBox.maxY += delta.y;
}

void ScalableImage::ScaleRotate(float divisor, float /*angle*/, Coord2d<float> pivot)
{
  // Each edge's distance from the pivot is divided. With pivot 100, minX 50 and divisor 2, minX
  // becomes 75.
  mBox.minX = (mBox.minX - pivot.x) / divisor + pivot.x;
  mBox.maxX = (mBox.maxX - pivot.x) / divisor + pivot.x;
  mBox.minY = (mBox.minY - pivot.y) / divisor + pivot.y;
  mBox.maxY = (mBox.maxY - pivot.y) / divisor + pivot.y;
  // With pivot 100, a box from 50 to 150 and divisor -1, the edges become 150 and 50. The swap
  // restores min <= max, and the pixels are mirrored in their place.
  if (divisor < 0.0f) {
    Mirror(true, true);
    std::swap(mBox.minX, mBox.maxX);
    std::swap(mBox.minY, mBox.maxY);
  }
}

void ScalableImage::ScaleAxes(int axis, float divisor, float /*angle*/, Coord2d<float> pivot)
{
  // Axis 0 scales x and axis 1 scales y. Any other value leaves the box unchanged.
  if (axis == 0) {
    mBox.minX = (mBox.minX - pivot.x) / divisor + pivot.x;
    mBox.maxX = (mBox.maxX - pivot.x) / divisor + pivot.x;
    if (divisor < 0.0f) {
      Mirror(true, false);
      std::swap(mBox.minX, mBox.maxX);
    }
  } else if (axis == 1) {
    mBox.minY = (mBox.minY - pivot.y) / divisor + pivot.y;
    mBox.maxY = (mBox.maxY - pivot.y) / divisor + pivot.y;
    if (divisor < 0.0f) {
      Mirror(false, true);
      std::swap(mBox.minY, mBox.maxY);
    }
  }
}

void ScalableImage::Mirror(bool horizontal, bool vertical)
{
  if (!mImage)
    return;
  QImage mirrored = mImage->mirrored(horizontal, vertical);
  if (mirrored.isNull())
    throw std::bad_alloc();
  *mImage = std::move(mirrored);
}
