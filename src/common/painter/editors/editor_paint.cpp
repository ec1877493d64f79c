/*
 * Paints the point editor's overlay in screen pixels: the stroke's curve as a thin opaque line
 * with a faint wider halo and the soft-selection circle around the pointer. By mode it then adds
 * the start state's chain with its box, the stroke's box with handles and ring, or the
 * control-point markers. The painter's state is saved and restored around all of it, so the pens
 * and hints set here stay out of the caller's drawing.
 */
#include <algorithm>
#include <cmath>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRect>

#include "bounding_box_editor.h"
#include "brush_flame.h"
#include "editor.h"
#include "editor_icons.h"
#include "float_to_int.h"
#include "mouse.h"
#include "painter_interface.h"
#include "viewport.h"

namespace {

QPen MakePen(int r, int g, int b, int a, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
  return QPen(QBrush(QColor(r, g, b, a)), width, Qt::SolidLine, cap, join);
}

// Every overlay line is drawn once thin and opaque, then once wide and faint.
struct PenPair
{
  QPen line;
  QPen halo;
};

// The thin opaque pen and its wide faint halo in one colour.
PenPair Pens(int r, int g, int b, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
  // Width 1 at alpha 255, then width 2 at alpha 85, one third opaque.
  return {MakePen(r, g, b, 255, 1, cap, join), MakePen(r, g, b, 85, 2, cap, join)};
}

PenPair CurvePens()
{
  return Pens(128, 128, 128, Qt::RoundCap, Qt::RoundJoin);
}

PenPair BoxPens()
{
  return Pens(128, 128, 128, Qt::SquareCap, Qt::MiterJoin);
}

// The ring's halo is the handles' colour.
PenPair HandlesPens()
{
  return Pens(200, 200, 0, Qt::SquareCap, Qt::MiterJoin);
}

PenPair CirclePens()
{
  return Pens(128, 128, 128, Qt::RoundCap, Qt::RoundJoin);
}

PenPair ChainPens()
{
  return Pens(200, 0, 0, Qt::RoundCap, Qt::RoundJoin);
}

// Long polylines go in runs of this many segments: the painter's filler
// takes time that grows with the square of one outline's size once it
// overflows its working memory (half a second for a 5000-point stroke's
// halo), and linear time in runs. Runs share their end samples; where the
// faint halo's round caps meet they overlap by a sliver of a pixel.
constexpr int kPolylineRun = 64;

// Example: 150 points give runs starting at 0, 64 and 128, of 65, 65 and 22 points. Each run
// begins on the last point of the one before it, so the line has no gaps. Fewer than two points
// draw nothing.
void DrawPolylineRuns(QPainter& painter, QPolygonF const& polyline)
{
  const int n = polyline.size();
  for (int start = 0; start + 1 < n; start += kPolylineRun)
    painter.drawPolyline(polyline.constData() + start, std::min(kPolylineRun + 1, n - start));
}

void DrawTwice(QPainter& painter, PenPair const& pens, QPolygonF const& polyline)
{
  painter.setPen(pens.line);
  DrawPolylineRuns(painter, polyline);
  painter.setPen(pens.halo);
  DrawPolylineRuns(painter, polyline);
}

// PaintOutline draws with whatever pen is set, so each pen of the pair is set before its own call.
void DrawBoxOutline(QPainter& painter, BoundingBoxEditor const& box)
{
  PenPair const pens = BoxPens();
  painter.setPen(pens.line);
  box.PaintOutline(painter);
  painter.setPen(pens.halo);
  box.PaintOutline(painter);
}

}  // namespace

void Editor::Paint(QPainter& painter)
{
  painter.save();
  // Antialiasing smooths the curves; with no brush the circle is drawn as an outline only.
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);

  QPolygonF curve;
  if (mPath) {
    curve.reserve(static_cast<int>(mPath->mCurve.size()));
    for (Coord2d<float> const& c : mPath->mCurve) {
      const Coord2d<float> q = ToScreen(c.x, c.y);
      curve << QPointF(static_cast<double>(q.x), static_cast<double>(q.y));
    }
  }

  if (mMode == EditorMods::SOFT_SELECTION && mpMouse) {
    // A 50-pixel square around the pointer, so the circle's radius is 25, the value of
    // kSoftSelectionRadius.
    const QRect square(TruncateToIntSaturated(std::round(mpMouse->pos.x - 25.0f)),
                       TruncateToIntSaturated(std::round(mpMouse->pos.y - 25.0f)), 50, 50);
    PenPair const pens = CirclePens();
    painter.setPen(pens.line);
    painter.drawEllipse(square);
    painter.setPen(pens.halo);
    painter.drawEllipse(square);
  }

  // The overlay needs at least two points and hides after a press away from the stroke.
  if (mPath && mPath->mPoints.size() >= 2 && !mPressOffStroke) {
    if (mMode == EditorMods::DRAW_START) {
      StringVec const* pChain = mPath->mFirstFrameStrings.get();
      BrushFlame* pFlame = mpPainter ? mpPainter->GetBrushFlame() : nullptr;
      // The brush's live particle count is used when a brush is present, otherwise the chain's own
      // count, and the result is clamped to 0..MAX_PARTICLES.
      int count = pFlame ? pFlame->mStrings.mPartNum : (pChain ? pChain->mCount : 0);
      count = std::max(0, std::min(count, StringVec::MAX_PARTICLES));
      QPolygonF chain;
      for (int i = 0; pChain && i < count; ++i) {
        const Coord2d<float> q = ToScreen(pChain->mX[i], pChain->mY[i]);
        chain << QPointF(static_cast<double>(q.x), static_cast<double>(q.y));
      }
      DrawTwice(painter, ChainPens(), chain);
      if (mChainBox) {
        DrawBoxOutline(painter, *mChainBox);
        painter.setPen(HandlesPens().line);
        mChainBox->PaintRing(painter, BoundingBoxEditor::kRingRadius);
        mChainBox->PaintHandles(painter);
      }
    } else if (mMode == EditorMods::SCALE_ROTATE) {
      DrawTwice(painter, CurvePens(), curve);
      if (mPathBox) {
        DrawBoxOutline(painter, *mPathBox);
        painter.setPen(HandlesPens().line);
        mPathBox->PaintHandles(painter);
        mPathBox->PaintRing(painter, BoundingBoxEditor::kRingRadius);
        // Only the scale-and-rotate ring gets the halo pass; the chain box's ring and handles get
        // the thin pen alone.
        painter.setPen(HandlesPens().halo);
        mPathBox->PaintRing(painter, BoundingBoxEditor::kRingRadius);
      }
    } else {
      DrawTwice(painter, CurvePens(), curve);
      // The other modes show the markers, with the delete variants in the add-and-remove mode.
      MakePixmapMarkers(painter, kMarkerSize, mPath->mPoints, true, mMode == EditorMods::ADD_REMOVE_POINT);
    }
  }
  painter.restore();
}

void Editor::MakePixmapMarkers(QPainter& painter, int size, std::vector<EditorPoint> const& points,
                               bool showKeyPoints, bool deleteMarkers)
{
  if (points.empty())
    return;
  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  const Coord2d<float> off = mpViewport ? mpViewport->GetOffset() : Coord2d<float>();
  // Half the marker size in canvas pixels, which centres each marker on its point at any zoom.
  // Example: size 8 at scale 2 gives h = 2, so the corner lands 4 screen pixels up and left of the
  // point, then moves 1 back, as PaintHandles does.
  const float h = static_cast<float>(size) / s * 0.5f;
  QImage const& key = EditorIcon::Get(deleteMarkers ? EditorIcon::SNAP_KEY_DELETE : EditorIcon::SNAP_KEY);
  QImage const& other = EditorIcon::Get(deleteMarkers ? EditorIcon::SNAP_NOKEY_DELETE : EditorIcon::SNAP_NOKEY);
  for (EditorPoint const& p : points) {
    const int x = TruncateToIntSaturated(((p.x - h) + off.x) * s) + 1;
    const int y = TruncateToIntSaturated(((p.y - h) + off.y) * s) + 1;
    painter.drawImage(QRect(x, y, size, size), showKeyPoints && p.is_snap ? key : other);
  }
}
