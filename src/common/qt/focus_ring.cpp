/*
 * Draws the ring as two nested frames of filled bars: two highlight pixels on the edge, then one
 * pixel just inside.
 */
#include "focus_ring.h"

#include <QPainter>
#include <QPalette>
#include <QRect>

void DrawFocusRing(QPainter& painter, QRect const& rect, QPalette const& palette)
{
  const auto frame = [&painter](QRect const& r, int width, QColor const& colour) {
    painter.fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
    painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
    // The side bars skip the rows the top and bottom bars filled: a 40×20 rect gives sides 16
    // high.
    painter.fillRect(QRect(r.left(), r.top() + width, width, r.height() - 2 * width), colour);
    painter.fillRect(QRect(r.right() - width + 1, r.top() + width, width, r.height() - 2 * width), colour);
  };
  frame(rect, 2, palette.color(QPalette::Highlight));
  frame(rect.adjusted(2, 2, -2, -2), 1, palette.color(QPalette::HighlightedText));
}
