// The docks' texts in the fonts this platform really has (the suite runs on
// the virtual display, with the program's style, style sheet and font): in
// the default layout, and with the window filling the screen, every button
// and label shows its whole text, and so does the layers' opacity column;
// so does the name field of a new brush over the canvas.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTextDocument>

#include "../main_window_gl/main_window_fixture.h"
#include "color_button.h"
#include "layers_model.h"
#include "layers_view.h"
#include "panel_gradients.h"
#include "panel_layers.h"
#include "startup.h"
#include "style_sheet.h"

namespace
{
// The text as drawn: a lone "&" marks a mnemonic and is not shown.
QString Shown(QString text)
{
  return text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
}

// Where a push, check or radio button draws its text, as its style lays it
// out: the contents rectangle, less a push button's icon and the gap of 4
// pixels the toolkit leaves after it.
QRect ButtonTextRect(QAbstractButton const* pButton)
{
  QStyleOptionButton option;
  option.initFrom(pButton);
  option.text = pButton->text();
  option.icon = pButton->icon();
  option.iconSize = pButton->iconSize();
  if (qobject_cast<QCheckBox const*>(pButton))
    return pButton->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, pButton);
  if (qobject_cast<QRadioButton const*>(pButton))
    return pButton->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, pButton);
  QRect rect = pButton->style()->subElementRect(QStyle::SE_PushButtonContents, &option, pButton);
  if (!pButton->icon().isNull())
    rect.setLeft(rect.left() + pButton->iconSize().width() + 4);
  return rect;
}

// Where a line edit draws its text: its contents rectangle less the text
// margins and the toolkit's 2 pixels on either side.
QRect EditTextRect(QLineEdit const* pEdit)
{
  QStyleOptionFrame option;
  option.initFrom(pEdit);
  option.lineWidth = pEdit->hasFrame() ? pEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, pEdit) : 0;
  const QMargins text = pEdit->textMargins();
  return pEdit->style()
    ->subElementRect(QStyle::SE_LineEditContents, &option, pEdit)
    .adjusted(text.left() + 2, text.top(), -text.right() - 2, -text.bottom());
}

// Each visible text below the widget that does not show whole, one line
// each: its widget, the text's extent and the room it has.
QStringList CutTexts(QWidget const& root)
{
  QStringList cut;
  auto check = [&cut](QWidget const* pWidget, QString const& text, QRect const& room, int extra = 0) {
    const QFontMetrics metrics = pWidget->fontMetrics();
    const int width = metrics.horizontalAdvance(Shown(text)) + extra;
    if (width > room.width() || metrics.height() > room.height())
      cut << QStringLiteral("%1 \"%2\": %3 x %4 in %5 x %6")
               .arg(pWidget->objectName(), text)
               .arg(width)
               .arg(metrics.height())
               .arg(room.width())
               .arg(room.height());
  };
  for (QAbstractButton* pButton : root.findChildren<QAbstractButton*>()) {
    // A swatch covers its button's text.
    if (!pButton->isVisible() || pButton->text().isEmpty() || qobject_cast<ColorButton*>(pButton))
      continue;
    check(pButton, pButton->text(), ButtonTextRect(pButton));
  }
  for (QLabel* pLabel : root.findChildren<QLabel*>()) {
    if (!pLabel->isVisible() || pLabel->text().isEmpty() || Qt::mightBeRichText(pLabel->text()))
      continue;
    const int margin = pLabel->margin();
    check(pLabel, pLabel->text(), pLabel->contentsRect().adjusted(margin, margin, -margin, -margin));
  }
  // The edit keeps a pixel for its cursor.
  // A spin box's own edit is not the text widget asked about here.
  for (QLineEdit* pEdit : root.findChildren<QLineEdit*>())
    if (pEdit->isVisible() && !pEdit->text().isEmpty() && !qobject_cast<QAbstractSpinBox*>(pEdit->parentWidget()))
      check(pEdit, pEdit->text(), EditTextRect(pEdit), 1);
  return cut;
}

// The docks' texts and the layers' opacity cells that do not show whole.
QStringList CutDockTexts(QMainWindow const& window)
{
  QStringList cut;
  for (QDockWidget const* pDock : window.findChildren<QDockWidget*>())
    cut << CutTexts(*pDock);
  // A cell's text keeps the style's focus margin and a pixel on either side.
  auto* pLayers = window.findChild<PanelLayers*>()->GetLayersView();
  const int margin = pLayers->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pLayers) + 1;
  const QFontMetrics metrics = pLayers->fontMetrics();
  for (int row = 0; row < pLayers->model()->rowCount(); ++row) {
    const QModelIndex cell = pLayers->model()->index(row, LayersModel::COLUMN_OPACITY);
    const QRect room = pLayers->visualRect(cell).adjusted(margin, 0, -margin, 0);
    const int width = metrics.horizontalAdvance(cell.data().toString());
    if (width > room.width() || metrics.height() > room.height())
      cut << QStringLiteral("opacity of row %1 \"%2\": %3 wide in %4")
               .arg(row)
               .arg(cell.data().toString())
               .arg(width)
               .arg(room.width());
  }
  return cut;
}

class DockTexts : public MainWindowFixture
{
protected:
  // As the program starts: its style, style sheet and font before any
  // window.
  static void SetUpTestSuite()
  {
    InstallApplicationStyle();
    LoadStyleSheet(GetApplicationStyleSheetPath(), nullptr);
    InstallApplicationFont();
  }

  // Until the layout has settled: the layers list has its rows and every
  // pending layout and paint has run.
  bool Settled()
  {
    return Ticks() && TickUntil([this] {
             QApplication::processEvents();
             return mpWindow->GetPanelLayers()->GetLayersView()->model()->rowCount() > 0;
           });
  }
};

TEST_F(DockTexts, EveryTextShowsWholeInTheDefaultLayoutAndFillingTheScreen)
{
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Settled());
  EXPECT_EQ(CutDockTexts(*mpWindow).join('\n').toStdString(), "") << "default layout, colour page";

  // The gradient page, opened as the user does.
  auto* pGradientButton = mpWindow->GetPanelGradients()->findChild<QPushButton*>(QStringLiteral("buttonUseGradient"));
  ASSERT_TRUE(pGradientButton);
  QTest::mouseClick(pGradientButton, Qt::LeftButton);
  QWidget* pGradientPage = mpWindow->GetPanelGradients()->findChild<QWidget*>(QStringLiteral("panelGradient"));
  ASSERT_TRUE(pGradientPage);
  ASSERT_TRUE(TickUntil([pGradientPage] { return pGradientPage->isVisible(); }));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(CutDockTexts(*mpWindow).join('\n').toStdString(), "") << "default layout, gradient page";

  // Filling the screen, as a maximised window does.
  const QRect screen = mpWindow->screen()->availableGeometry();
  mpWindow->setGeometry(screen);
  ASSERT_TRUE(TickUntil([this, screen] { return mpWindow->size() == screen.size(); }));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(CutDockTexts(*mpWindow).join('\n').toStdString(), "") << "filling the screen";
}

// The name field and buttons of a new brush preset, over the canvas.
TEST_F(DockTexts, TheNewBrushNameShowsWhole)
{
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Settled());
  QLineEdit* pName = OpenNewBrushName();
  ASSERT_TRUE(pName);
  QWidget* pControls = pName->parentWidget();
  ASSERT_TRUE(Settled());
  EXPECT_EQ(pName->text(), QStringLiteral("brush name"));
  EXPECT_EQ(CutTexts(*pControls).join('\n').toStdString(), "");
}

// A short window and more layers than the list shows: the list's scroll bar
// appears and is drawn (arrows, groove, handle), not left as whatever was on
// the screen before.
TEST_F(DockTexts, TheLayerListDrawsItsScrollBar)
{
  ASSERT_TRUE(Show());
  ASSERT_TRUE(Settled());
  mpWindow->resize(mpWindow->width(), 520);
  LayersView* pView = mpWindow->GetPanelLayers()->GetLayersView();
  auto* pNew = mpWindow->GetPanelLayers()->findChild<QPushButton*>(QStringLiteral("buttonNew"));
  ASSERT_TRUE(pNew);
  QScrollBar* pBar = pView->verticalScrollBar();
  for (int rows = pView->model()->rowCount(); rows < 8 && !pBar->isVisible(); ++rows) {
    QTest::mouseClick(pNew, Qt::LeftButton);
    ASSERT_TRUE(TickUntil([pView, rows] { return pView->model()->rowCount() == rows + 1; }));
    ASSERT_TRUE(Settled());
  }
  ASSERT_TRUE(pBar->isVisible()) << "the rows all fit: nothing to test";
  const QImage drawn = pBar->grab().toImage();
  const QRgb first = drawn.pixel(0, 0);
  bool anyOther = false;
  for (int y = 0; y < drawn.height() && !anyOther; ++y)
    for (int x = 0; x < drawn.width() && !anyOther; ++x)
      anyOther = drawn.pixel(x, y) != first;
  EXPECT_TRUE(anyOther) << "the scroll bar draws nothing";
}
} // namespace
