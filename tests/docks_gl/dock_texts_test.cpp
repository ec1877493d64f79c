// The docks' texts in the fonts this platform really has (the suite runs on
// the virtual display, with the program's style, style sheet and font): in
// the default layout, and with the window filling the screen, every button
// and label shows its whole text, and so does the layers' opacity column;
// so does the name field of a new brush over the canvas. With the libraries
// the program installs, the palette's pages and a preset that brings a
// gradient leave the canvas's width alone, and the first row of presets
// shows whole.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFileInfo>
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
#include "application_paths.h"
#include "brush_presets_model.h"
#include "brush_presets_view.h"
#include "color_button.h"
#include "data_home_sandbox.h"
#include "layers_model.h"
#include "layers_view.h"
#include "panel_gradients.h"
#include "panel_layers.h"
#include "startup.h"
#include "style_sheet.h"
#include "user_data_installer.h"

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

  // Settled, and the window's layout has caught up with what the docks'
  // contents need: a dock whose contents grew takes a few passes of the
  // event loop to be given the room.
  bool LaidOut()
  {
    return Settled() && TickUntil([this] {
             QApplication::processEvents();
             for (QDockWidget const* pDock : mpWindow->findChildren<QDockWidget*>()) {
               const QSize need = pDock->minimumSizeHint();
               if (pDock->isVisible() && (pDock->width() < need.width() || pDock->height() < need.height()))
                 return false;
             }
             return true;
           });
  }
};

// As at the first start: the libraries the program installs (swatches,
// gradients, brush presets) in a data folder of the test's own.
class DockLibraries : public DockTexts
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mHome.isValid());
    const UserDataInstaller installer(GetDataLocation(),
                                      QStringLiteral(BRENVIK_TEST_DATA_DIR "/../../src/brenvik/resources"));
    ASSERT_TRUE(QFileInfo::exists(GetDataLocation() + QStringLiteral("/Brushes/Ember Storm.png")));
  }

  QPushButton* PaletteButton(const char* name) const
  {
    return mpWindow->GetPanelGradients()->findChild<QPushButton*>(QString::fromLatin1(name));
  }

  DataHomeSandbox mHome;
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

// At the default window size the canvas keeps its width whichever page the
// palette shows: opened with its tab button, or by a preset that brings a
// gradient.
TEST_F(DockLibraries, TheCanvasKeepsItsWidthWithTheGradientPage)
{
  ASSERT_TRUE(Show());
  ASSERT_TRUE(LaidOut());
  ASSERT_EQ(mpWindow->size(), QSize(1270, 690));
  const int width = Canvas()->width();
  // The right column stays narrow: about 260 pixels at most, which leave
  // the canvas 715.
  EXPECT_GE(width, 715);
  QPushButton* pUseGradient = PaletteButton("buttonUseGradient");
  QPushButton* pUseColor = PaletteButton("buttonUseColor");
  ASSERT_TRUE(pUseGradient && pUseColor);
  ASSERT_TRUE(pUseColor->isChecked());

  QTest::mouseClick(pUseGradient, Qt::LeftButton);
  ASSERT_TRUE(TickUntil([pUseGradient] { return pUseGradient->isChecked(); }));
  ASSERT_TRUE(LaidOut());
  EXPECT_EQ(Canvas()->width(), width) << "the gradient page";

  QTest::mouseClick(pUseColor, Qt::LeftButton);
  ASSERT_TRUE(TickUntil([pUseColor] { return pUseColor->isChecked(); }));
  ASSERT_TRUE(LaidOut());
  EXPECT_EQ(Canvas()->width(), width) << "back on the colour page";

  // A click on a preset with a gradient in the Brushes dock.
  BrushPresetsView* pPresets = mpWindow->GetPanelBrushPresets()->GetBrushPresetsView();
  const int row = pPresets->GetModel()->IndexOfName(QStringLiteral("Ember Storm"));
  ASSERT_GE(row, 0);
  const QRect item = pPresets->visualRect(pPresets->model()->index(row, 0));
  ASSERT_TRUE(pPresets->viewport()->rect().contains(item.center()));
  QTest::mouseClick(pPresets->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
  ASSERT_TRUE(TickUntil([pUseGradient] { return pUseGradient->isChecked(); }));
  ASSERT_TRUE(LaidOut());
  EXPECT_EQ(Canvas()->width(), width) << "after the preset Ember Storm";
}

// The add and remove buttons under the swatch and gradient lists are small
// icon buttons; their texts are their tool tips and accessible names.
TEST_F(DockLibraries, TheListButtonsAreIconsWithTheirTextsAsTips)
{
  ASSERT_TRUE(Show());
  QTest::mouseClick(PaletteButton("buttonUseGradient"), Qt::LeftButton);
  ASSERT_TRUE(LaidOut());
  const struct
  {
    const char* name;
    const char* text;
  } kButtons[] = {
    {"buttonSaveColor", "Add Color"},
    {"buttonRemoveColor", "Remove Color"},
    {"buttonSaveGradient", "Add Gradient"},
    {"buttonRemoveGradient", "Remove Gradient"},
  };
  for (auto const& expected : kButtons) {
    SCOPED_TRACE(expected.name);
    QPushButton* pButton = PaletteButton(expected.name);
    ASSERT_TRUE(pButton);
    EXPECT_TRUE(pButton->isVisible());
    EXPECT_EQ(pButton->width(), 24);
    EXPECT_EQ(pButton->height(), 24);
    EXPECT_EQ(pButton->text().toStdString(), "");
    EXPECT_FALSE(pButton->icon().pixmap(pButton->iconSize()).isNull()) << "no icon";
    EXPECT_EQ(pButton->toolTip().toStdString(), expected.text);
    EXPECT_EQ(pButton->accessibleName().toStdString(), expected.text);
  }
}

// The palette's add and remove buttons and the brushes panel's have
// pictures of their own sizes, each shown by its own panel whatever order
// the resources were loaded in.
TEST_F(DockTexts, EachPanelShowsItsOwnAddAndRemovePictures)
{
  ASSERT_TRUE(Show());
  const QString icons = QStringLiteral(BRENVIK_TEST_DATA_DIR "/../../src/brenvik/resources/icons/");
  QWidget* pPalette = mpWindow->GetPanelGradients();
  QWidget* pBrushes = mpWindow->GetPanelBrushPresets();
  const struct
  {
    QWidget* pPanel;
    const char* button;
    const char* picture;
  } kCases[] = {
    {pPalette, "buttonSaveColor", "palette/add-2.png"},     {pPalette, "buttonRemoveColor", "palette/remove-2.png"},
    {pPalette, "buttonSaveGradient", "palette/add-2.png"},  {pPalette, "buttonRemoveGradient", "palette/remove-2.png"},
    {pBrushes, "buttonNew", "presets/add-2.png"},           {pBrushes, "buttonDelete", "presets/remove-2.png"},
  };
  for (auto const& c : kCases) {
    QPushButton* pButton = c.pPanel->findChild<QPushButton*>(QString::fromLatin1(c.button));
    ASSERT_TRUE(pButton) << c.button;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      const QString file = icons + (mode == QIcon::Disabled ? QStringLiteral("%1/disabled/%2") : QStringLiteral("%1/%2"))
                                     .arg(QString::fromLatin1(c.picture).section(QLatin1Char('/'), 0, 0),
                                          QString::fromLatin1(c.picture).section(QLatin1Char('/'), 1));
      SCOPED_TRACE(std::string(c.button) + " " + file.toStdString());
      const QImage expected = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
      ASSERT_FALSE(expected.isNull());
      const QIcon icon = pButton->icon();
      EXPECT_EQ(QList<QSize>{expected.size()}, icon.availableSizes(mode));
      EXPECT_EQ(expected, icon.pixmap(expected.size(), mode).toImage().convertToFormat(
                            QImage::Format_ARGB32_Premultiplied));
    }
  }
}

// The first row of the Brushes dock shows whole at the default window
// size, the presets' names under their thumbnails included.
TEST_F(DockLibraries, TheFirstRowOfPresetsShowsWhole)
{
  ASSERT_TRUE(Show());
  ASSERT_TRUE(LaidOut());
  ASSERT_EQ(mpWindow->size(), QSize(1270, 690));
  BrushPresetsView* pPresets = mpWindow->GetPanelBrushPresets()->GetBrushPresetsView();
  const QRect room = pPresets->viewport()->rect();
  const int top = pPresets->visualRect(pPresets->model()->index(0, 0)).top();
  QStringList firstRow;
  QStringList cut;
  for (int row = 0; row < pPresets->model()->rowCount(); ++row) {
    const QModelIndex index = pPresets->model()->index(row, 0);
    const QRect item = pPresets->visualRect(index);
    if (item.top() != top)
      continue;
    firstRow << index.data().toString();
    if (!room.contains(item))
      cut << QStringLiteral("%1: %2 x %3 at %4, %5 in %6 x %7")
               .arg(index.data().toString())
               .arg(item.width())
               .arg(item.height())
               .arg(item.x())
               .arg(item.y())
               .arg(room.width())
               .arg(room.height());
  }
  for (const char* name : {"Ember Storm", "Fine Threads", "Rainbow Veil"})
    EXPECT_TRUE(firstRow.contains(QString::fromLatin1(name))) << name << " is not in the first row";
  EXPECT_EQ(cut.join('\n').toStdString(), "");
}
} // namespace
