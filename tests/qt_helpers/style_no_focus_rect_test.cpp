/*
 * Checks that StyleNoFocusRect drops focus-frame drawing and forwards other primitives to the
 * style it wraps. RecordingStyle is that wrapped style: it notes each element it is asked for,
 * then draws it as Fusion, so the tests can read what got through. The second test renders a
 * focused list view under both styles, to show that a focus frame would otherwise be drawn.
 */
#include <memory>
#include <set>

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>

#include <gtest/gtest.h>

#include "style_no_focus_rect.h"

namespace {

// Records every primitive it is asked to draw, then draws it as Fusion would.
class RecordingStyle : public QProxyStyle
{
public:
  // QProxyStyle takes ownership of the Fusion style created here.
  RecordingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
  {
    mDrawn.insert(element);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  // A set, so count() below is 0 or 1: it tells whether an element was drawn at all, not how
  // often; mutable because drawPrimitive is const.
  mutable std::set<PrimitiveElement> mDrawn;
};

} // namespace

TEST(StyleNoFocusRect, SkipsOnlyTheFocusFrame)
{
  RecordingStyle base;
  StyleNoFocusRect style(&base);
  EXPECT_EQ(style.GetBaseStyle(), &base);
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  QStyleOptionFocusRect option;
  option.rect = QRect(2, 2, 20, 20);
  option.palette = QApplication::palette();

  style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, nullptr);
  EXPECT_TRUE(base.mDrawn.empty());
  // The painter is ended before the pixels are read and begun again for the next draws.
  painter.end();
  // The frame's corner stays fully transparent, since nothing was painted.
  EXPECT_EQ(image.pixel(2, 2), 0u);
  painter.begin(&image);

  for (QStyle::PrimitiveElement e : {QStyle::PE_PanelItemViewItem, QStyle::PE_Frame, QStyle::PE_IndicatorArrowDown}) {
    style.drawPrimitive(e, &option, &painter, nullptr);
    EXPECT_EQ(base.mDrawn.count(e), 1u) << e;
  }
  EXPECT_EQ(base.mDrawn.count(QStyle::PE_FrameFocusRect), 0u);
}

TEST(StyleNoFocusRect, ViewWithFocusDrawsSelectionButNoFocusFrame)
{
  RecordingStyle base;
  QStandardItemModel model;
  for (const char* name : {"one", "two", "three"})
    model.appendRow(new QStandardItem(QString::fromLatin1(name)));
  QListView view;
  view.setModel(&model);
  std::unique_ptr<StyleNoFocusRect> style(new StyleNoFocusRect(&base));
  view.setStyle(style.get());
  view.resize(120, 90);
  view.show();
  QApplication::setActiveWindow(&view);
  view.setFocus();
  view.setCurrentIndex(model.index(1, 0));
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.hasFocus());

  base.mDrawn.clear();
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  view.render(&image);
  EXPECT_EQ(base.mDrawn.count(QStyle::PE_PanelItemViewItem), 1u);
  EXPECT_EQ(base.mDrawn.count(QStyle::PE_FrameFocusRect), 0u);

  // The same view under the base style alone does draw a focus frame, so the
  // check above means something.
  view.setStyle(&base);
  base.mDrawn.clear();
  view.render(&image);
  EXPECT_EQ(base.mDrawn.count(QStyle::PE_FrameFocusRect), 1u);
  // Clears the view's pointer to the styles before they are destroyed; style is declared after
  // view, so it is destroyed first.
  view.setStyle(nullptr);
}
