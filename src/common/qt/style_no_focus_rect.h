#pragma once

#include <memory>

#include <QCommonStyle>

class QAbstractScrollArea;

// An item-view style that draws no focus frame, so the current item shows only
// its selection colour. Every other primitive comes from the base style (the
// view's style before); everything else is QCommonStyle's own.
//
// Usage, in the view's constructor:
//   mpStyle = StyleNoFocusRect::InstallOn(*this);
// and setStyle(nullptr) in its destructor, before the style goes.
class StyleNoFocusRect : public QCommonStyle
{
  Q_OBJECT

public:
  explicit StyleNoFocusRect(QStyle* baseStyle = nullptr);
  ~StyleNoFocusRect() override;

  // Gives the view a style of this kind over its current one, which the
  // view's scroll bars keep: under the application's style sheet the view's
  // style reaches them too, and this one draws no scroll bar at all. The
  // caller owns the style.
  static std::unique_ptr<StyleNoFocusRect> InstallOn(QAbstractScrollArea& view);

  void SetBaseStyle(QStyle* baseStyle) { mpBaseStyle = baseStyle; }
  QStyle* GetBaseStyle() const { return mpBaseStyle; }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
  QStyle* mpBaseStyle; // not owned; the application's style outlives the view
};
