#include "style_no_focus_rect.h"

StyleNoFocusRect::StyleNoFocusRect(QStyle* baseStyle) : mpBaseStyle(baseStyle) {}

StyleNoFocusRect::~StyleNoFocusRect() = default;

void StyleNoFocusRect::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
  if (element == QStyle::PE_FrameFocusRect)
    return;
  if (mpBaseStyle)
    mpBaseStyle->drawPrimitive(element, option, painter, widget);
  else
    QCommonStyle::drawPrimitive(element, option, painter, widget);
}
