#include "general_style.h"

#include <QPainter>
#include <QStyleOption>

#include "focus_ring.h"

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

void GeneralStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* pOption, QPainter* pPainter,
                                      const QWidget* pWidget) const
{
  QProxyStyle::drawComplexControl(control, pOption, pPainter, pWidget);
  // Without focus frames a menu button would not show that the keyboard
  // brought the focus to it; an editable one shows its text cursor.
  auto const* pCombo = qstyleoption_cast<QStyleOptionComboBox const*>(pOption);
  if (control == QStyle::CC_ComboBox && pCombo && !pCombo->editable &&
      pCombo->state.testFlag(QStyle::State_HasFocus) && pCombo->state.testFlag(QStyle::State_KeyboardFocusChange))
    DrawFocusRing(*pPainter, pCombo->rect, pCombo->palette);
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
