/*
 * Wraps a view's previous style so that item focus frames are skipped and every other primitive is
 * drawn by that style.
 */
#include "style_no_focus_rect.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

StyleNoFocusRect::StyleNoFocusRect(QStyle* baseStyle) : mpBaseStyle(baseStyle) {}

StyleNoFocusRect::~StyleNoFocusRect() = default;

std::unique_ptr<StyleNoFocusRect> StyleNoFocusRect::InstallOn(QAbstractScrollArea& view)
{
  QStyle* pBefore = view.style();
  auto style = std::make_unique<StyleNoFocusRect>(pBefore);
  view.setStyle(style.get());
  // The scroll bars are handed the previous style itself, so they keep its look instead of going
  // through this one.
  view.verticalScrollBar()->setStyle(pBefore);
  view.horizontalScrollBar()->setStyle(pBefore);
  return style;
}

void StyleNoFocusRect::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
  if (element == QStyle::PE_FrameFocusRect)
    return;
  // Without a base style, QCommonStyle's own drawing is used.
  if (mpBaseStyle)
    mpBaseStyle->drawPrimitive(element, option, painter, widget);
  else
    QCommonStyle::drawPrimitive(element, option, painter, widget);
}
