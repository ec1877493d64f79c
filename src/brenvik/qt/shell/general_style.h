#pragma once

#include <QProxyStyle>

// The application's style: the base style (plastique where installed) without
// focus frames (a menu button reached by the keyboard is ringed instead), with
// layout items at their own size and with disabled text drawn plainly.
class GeneralStyle : public QProxyStyle
{
  Q_OBJECT

public:
  // Without a base style the proxy uses the default one; a base given later
  // with setBaseStyle is owned by the proxy.
  GeneralStyle();
  ~GeneralStyle() override;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* pOption, QPainter* pPainter,
                          const QWidget* pWidget = nullptr) const override;
  QRect subElementRect(SubElement element, const QStyleOption* pOption,
                       const QWidget* pWidget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* pOption = nullptr, const QWidget* pWidget = nullptr,
                QStyleHintReturn* pReturnData = nullptr) const override;
};
