// The labelled dial paints a fixed light grey face and its text in the
// window colour, enabled or not.
#include <vector>

#include <QImage>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include "colour_test_support.h"
#include "label_dial.h"

namespace {

// Fusion, recording what the dial asks it to draw.
class RecordingStyle : public QProxyStyle
{
public:
  // Fusion recording what the dial asks it to draw. The dial is painted by a freshly created
  // Fusion style, so the recorded palettes and text do not depend on the platform's default style.
  // QProxyStyle takes ownership of the base style it is given.
  RecordingStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

  void drawComplexControl(ComplexControl control, QStyleOptionComplex const* option, QPainter* painter,
                          QWidget const* widget) const override
  {
    // Only dial faces are recorded, so mFaces counts dial paints alone while other complex
    // controls pass straight through.
    if (control == CC_Dial)
      mFaces.push_back(option->palette);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }

  void drawItemText(QPainter* painter, QRect const& rect, int flags, QPalette const& palette, bool enabled,
                    QString const& text, QPalette::ColorRole role) const override
  {
    // Stores the colour that the role resolves to in the palette handed in, which is exactly what
    // the dial passed, and not the widget's own palette.
    mTexts.push_back({text, palette.color(role), enabled, role, flags});
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
  }

  struct Text
  {
    QString text;
    QColor color;
    bool enabled;
    QPalette::ColorRole role;
    int flags;
  };
  // These are mutable because the drawing overrides are const, as QStyle declares them.
  mutable std::vector<QPalette> mFaces;
  mutable std::vector<Text> mTexts;
};

TEST(LabelDial, FaceIsLightGreyAndTextTakesTheWindowColourEvenWhenDisabled)
{
  PinFusion();
  for (bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    RecordingStyle style;
    LabelDial dial;
    dial.setStyle(&style);
    QPalette palette = dial.palette();
    // Button and Window get distinct, vivid colours, so the test can tell that the face ignores
    // the palette's Button colour while the text takes Window.
    palette.setColor(QPalette::Button, QColor(200, 0, 0));
    palette.setColor(QPalette::Window, QColor(0, 0, 150));
    dial.setPalette(palette);
    dial.resize(40, 40);
    dial.mLabel = "H";
    // The disabled pass checks that the text is still drawn as enabled and that the face keeps the
    // same grey in every colour group.
    dial.setEnabled(enabled);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    dial.render(&image);

    ASSERT_EQ(1u, style.mFaces.size());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      EXPECT_EQ(QColor(187, 187, 187), style.mFaces[0].color(group, QPalette::Button)) << group;
    ASSERT_EQ(1u, style.mTexts.size());
    EXPECT_EQ("H", style.mTexts[0].text);
    EXPECT_TRUE(style.mTexts[0].enabled);
    EXPECT_EQ(QPalette::Window, style.mTexts[0].role);
    EXPECT_EQ(QColor(0, 0, 150), style.mTexts[0].color);
    // Only the centring bits are compared; any other flag bits the dial adds are masked off.
    EXPECT_EQ(int(Qt::AlignHCenter | Qt::AlignVCenter), style.mTexts[0].flags & int(Qt::AlignHCenter | Qt::AlignVCenter));
    // Drops the dial's link to the local style before both go out of scope at the end of the
    // iteration.
    dial.setStyle(nullptr);
  }
}

}  // namespace
