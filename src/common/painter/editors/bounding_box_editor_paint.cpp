#include <cmath>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include "bounding_box_editor.h"
#include "editor_icons.h"
#include "float_to_int.h"

namespace {

// Screen positions are painted at whole pixels; a position beyond int (or no
// number) lands at the nearest int rather than in undefined behaviour.
QPoint ScreenPixel(Coord2d<float> screen)
{
  return QPoint(TruncateToIntSaturated(screen.x), TruncateToIntSaturated(screen.y));
}

}  // namespace

void BoundingBoxEditor::Paint(QPainter& painter) const
{
  PaintOutline(painter);
  if (!mNoRotationRing)
    PaintRing(painter, kRingRadius);
  PaintHandles(painter);
}

void BoundingBoxEditor::PaintOutline(QPainter& painter) const
{
  if (!HasBox())
    return;
  const QPoint h0 = ScreenPixel(ToScreen(mHandles[0]));
  const QPoint h1 = ScreenPixel(ToScreen(mHandles[1]));
  const QPoint h2 = ScreenPixel(ToScreen(mHandles[2]));
  const QPoint h3 = ScreenPixel(ToScreen(mHandles[3]));
  QPolygon outline;
  outline << h0 << h1 + QPoint(2, 0) << h3 + QPoint(2, 2) << h2 + QPoint(0, 2) << h0;
  painter.drawPolyline(outline);
}

void BoundingBoxEditor::PaintRing(QPainter& painter, int radius) const
{
  if (!HasBox())
    return;
  const QPoint z = ScreenPixel(ToScreen(mHandles[4]));
  const float r = static_cast<float>(radius);
  for (int i = 0; i < 42; ++i) {
    const float a = static_cast<float>(i) * 0.15f;
    const int dx = TruncateToIntSaturated(std::sin(a - mAngle) * r);
    const int dy = TruncateToIntSaturated(std::cos(a - mAngle) * r);
    // The step nearest half a turn (the top while the box is upright) carries
    // a grip marker.
    if (a >= 3.0715927f && a < 3.2215927f)
      painter.drawImage(QRect(z.x() - 4 + dx + 1, z.y() - 4 + dy + 1, 8, 8), EditorIcon::Get(EditorIcon::SNAP_KEY));
    else
      painter.drawPoint(z.x() + dx, z.y() + dy);
  }
}

void BoundingBoxEditor::PaintHandles(QPainter& painter) const
{
  if (!HasBox())
    return;
  for (int i = 0; i < kHandlesCount; ++i) {
    const QPoint h = ScreenPixel(ToScreen(mHandles[static_cast<std::size_t>(i)]));
    if (i == 4)
      painter.drawImage(QRect(h.x() - 4, h.y() - 4, 10, 10), EditorIcon::Get(EditorIcon::SNAP_CENTER));
    else
      painter.drawImage(QRect(h.x() - 4 + 1, h.y() - 4 + 1, 8, 8), EditorIcon::Get(EditorIcon::SNAP_KEY));
  }
}
