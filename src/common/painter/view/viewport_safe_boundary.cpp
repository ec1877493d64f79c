// The safe-boundary overlay: bands over the canvas border outside the safe box
// and an outline of the safe box, drawn over the view every frame.

#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <cmath>

#include "settings.h"
#include "viewport.h"

// Returns early when the state is unchanged, so listeners hear only real changes; otherwise the
// whole view is invalidated so the bands repaint in their new colour.
void Viewport::SetSafeBoundaryVisible(bool visible)
{
  {
    QMutexLocker lock(&mMutex);
    if (visible == mSafeBoundaryVisible)
      return;
    mSafeBoundaryVisible = visible;
    InvalidateView(BoundingBox<int>());
  }
  // Listeners are called after the lock is released, so they never run under "ViewportMutex".
  mSafeBoundaryVisibleCallbacks.Process(visible);
}

void Viewport::LoadSafeBoundarySettings()
{
  Settings settings;
  settings.beginGroup(QStringLiteral("safe_boundary"));
  QColor color(settings.value(QStringLiteral("color")).toString());
  // A name that is no colour falls back to the built-in one.
  if (!color.isValid())
    color = QColor(SettingsDefaults::GetInstance().GetDefault(QStringLiteral("safe_boundary"), QStringLiteral("color")));
  bool ok = false;
  // Opacity is a percentage of transparency: 25 gives alpha 0.75 and 0 gives 1, while 150 or -10
  // are clamped to 0 and 1; a non-number or an infinite value takes the default.
  float opacity = settings.value(QStringLiteral("opacity")).toFloat(&ok);
  if (!ok || !std::isfinite(opacity))
    opacity = SettingsDefaults::GetInstance().GetDefault(QStringLiteral("safe_boundary"), QStringLiteral("opacity")).toFloat();
  color.setAlphaF(static_cast<qreal>(std::clamp(1.0f - opacity / 100.0f, 0.0f, 1.0f)));
  // A missing key reads as false, so the overlay then stays hidden.
  const bool visible = settings.value(QStringLiteral("visible")).toBool();
  settings.endGroup();

  {
    QMutexLocker lock(&mMutex);
    mSafeBoundaryColor = color;
  }
  SetSafeBoundaryVisible(visible);
  // Invalidated again because SetSafeBoundaryVisible skips this when visibility is unchanged, yet
  // the colour may be new.
  InvalidateView(BoundingBox<int>());
}

void Viewport::DrawSafeBoundary(QPainter* painter)
{
  float s = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  Coord2d<int> c;
  int b = 0;
  QColor fill;
  {
    // The state is copied under the lock and the painting itself runs without it.
    QMutexLocker lock(&mMutex);
    s = mScale;
    offsetX = mOffsetX;
    offsetY = mOffsetY;
    c = GetCanvasSize();
    b = GetSafeBoundary();
    fill = mSafeBoundaryVisible ? mSafeBoundaryColor
                                : QColor(mBackgroundColor.R, mBackgroundColor.G, mBackgroundColor.B, 255);
  }
  const float bs = static_cast<float>(b) * s;

  // Canvas corners and band edges in widget pixels.
  const int x0 = static_cast<int>(offsetX * s);
  const int y0 = static_cast<int>(offsetY * s);
  // x1 and y1 are the widget position of the last canvas pixel: scale 2, offset 10, width 100 and
  // boundary 5 give x0 20, x1 218, left 30 and right 208.
  const int x1 = static_cast<int>(static_cast<float>(c.x - 1) * s + static_cast<float>(x0));
  const int y1 = static_cast<int>(static_cast<float>(c.y - 1) * s + static_cast<float>(y0));
  const int top = static_cast<int>(static_cast<float>(y0) + bs);
  const int left = static_cast<int>(static_cast<float>(x0) + bs);
  const int bottom = static_cast<int>(static_cast<float>(y1) - bs);
  const int right = static_cast<int>(static_cast<float>(x1) - bs);

  // Two inclusive corners each; an empty band is skipped.
  const QRect bands[4] = {QRect(QPoint(x0, y0), QPoint(x1, top)), QRect(QPoint(x0, bottom), QPoint(x1, y1)),
                          QRect(QPoint(x0, top + 1), QPoint(left, bottom - 1)),
                          QRect(QPoint(right, top + 1), QPoint(x1, bottom - 1))};
  // The side bands run from top + 1 to bottom - 1 so they never overlap the top and bottom bands,
  // where a translucent colour would be laid twice; a boundary wider than half the canvas inverts
  // a band, which is then skipped.
  for (QRect const& band : bands)
    if (!band.isEmpty())
      painter->fillRect(band, fill);

  painter->setPen(QPen(QColor(180, 180, 180, 255), 1));
  // The outline is taken from canvas coordinates: with the numbers above, sx0 is (10 + 5) * 2 = 30
  // and sx1 is 89 * 2 + 30 = 208, matching left and right.
  const int sx0 = static_cast<int>((offsetX + static_cast<float>(b)) * s);
  const int sy0 = static_cast<int>((offsetY + static_cast<float>(b)) * s);
  const int sx1 = static_cast<int>(static_cast<float>(c.x - 2 * b - 1) * s + static_cast<float>(sx0));
  const int sy1 = static_cast<int>(static_cast<float>(c.y - 2 * b - 1) * s + static_cast<float>(sy0));
  painter->drawLine(sx0, sy0, sx1, sy0);
  painter->drawLine(sx1, sy0, sx1, sy1);
  painter->drawLine(sx1, sy1, sx0, sy1);
  painter->drawLine(sx0, sy1, sx0, sy0);
}
