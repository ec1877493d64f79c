#include "general_style.h"

#include <QStyleOption>

GeneralStyle::GeneralStyle() : QProxyStyle() {}

GeneralStyle::~GeneralStyle() = default;

void GeneralStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                                 const QWidget* pWidget) const
{
  // No focus frames anywhere: on a canvas and its panels they only add noise.
  if (element == QStyle::PE_FrameFocusRect)
    return;
  QProxyStyle::drawPrimitive(element, pOption, pPainter, pWidget);
}

QRect GeneralStyle::subElementRect(SubElement element, const QStyleOption* pOption, const QWidget* pWidget) const
{
  switch (element) {
  case QStyle::SE_CheckBoxLayoutItem:
  case QStyle::SE_ComboBoxLayoutItem:
  case QStyle::SE_PushButtonLayoutItem:
  case QStyle::SE_RadioButtonLayoutItem:
    // Layouts place these by their own rectangle, without the style's margins.
    return pOption ? pOption->rect : QRect();
  default:
    return QProxyStyle::subElementRect(element, pOption, pWidget);
  }
}

int GeneralStyle::styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                            QStyleHintReturn* pReturnData) const
{
  if (hint == QStyle::SH_EtchDisabledText || hint == QStyle::SH_DitherDisabledText)
    return 0;
  return QProxyStyle::styleHint(hint, pOption, pWidget, pReturnData);
}
