#pragma once

#include <QCommonStyle>

// An item-view style that draws no focus frame, so the current item shows only
// its selection colour. Every other primitive comes from the base style (the
// view's style before); everything else is QCommonStyle's own.
//
// Usage, in the view's constructor:
//   mpStyle.reset(new StyleNoFocusRect(style()));
//   setStyle(mpStyle.get());
class StyleNoFocusRect : public QCommonStyle
{
  Q_OBJECT

public:
  explicit StyleNoFocusRect(QStyle* baseStyle = nullptr);
  ~StyleNoFocusRect() override;

  void SetBaseStyle(QStyle* baseStyle) { mpBaseStyle = baseStyle; }
  QStyle* GetBaseStyle() const { return mpBaseStyle; }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
  QStyle* mpBaseStyle; // not owned; the application's style outlives the view
};
