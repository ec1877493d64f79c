/*
 * Checks that GeneralStyle answers a few drawing, rectangle and hint requests itself and passes
 * every other one to its base style. It also checks that LoadStyleSheet puts a file's text on a
 * widget, or on the application when given null, and keeps the current sheet when the file is
 * missing. Finally, the application's own style sheet must raise no warnings while a window with a
 * dock, a menu and a status bar is styled, shown and painted. A recording base style that gives
 * marker answers shows which requests were passed on.
 */
#include <vector>

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "general_style.h"
#include "style_sheet.h"
#include "test_files.h"

namespace {

// A base style that records what reaches it and answers with markers.
class RecordingStyle : public QProxyStyle
{
public:
  // Fusion sits behind it, so calls it does not override still get real answers.
  RecordingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption*, QPainter*, const QWidget*) const override
  {
    // Draws nothing and only records the element, so the list shows exactly which primitives were
    // passed down.
    mDrawn.push_back(element);
  }
  QRect subElementRect(SubElement, const QStyleOption*, const QWidget*) const override { return kMarkerRect; }
  int styleHint(StyleHint, const QStyleOption*, const QWidget*, QStyleHintReturn*) const override { return 42; }

  // Differs from the option's rect (5, 6, 70, 80) used in the test, so each rect case shows
  // whether GeneralStyle or the base answered; the hint value 42 plays the same role for hints.
  static constexpr QRect kMarkerRect{1, 2, 3, 4};
  // Mutable because the overriding methods are const.
  mutable std::vector<PrimitiveElement> mDrawn;
};

} // namespace

TEST(GeneralStyle, OverridesTableAndEverythingElseFromTheBase)
{
  GeneralStyle style;
  auto* pBase = new RecordingStyle();
  style.setBaseStyle(pBase);

  QImage image(8, 8, QImage::Format_ARGB32);
  QPainter painter(&image);
  QStyleOption option;
  option.rect = QRect(5, 6, 70, 80);

  // A focus frame is expected to stop at GeneralStyle, so nothing is recorded; the button panel on
  // the next call must reach the base.
  style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
  EXPECT_TRUE(pBase->mDrawn.empty());
  style.drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
  EXPECT_EQ(pBase->mDrawn, std::vector<QStyle::PrimitiveElement>{QStyle::PE_PanelButtonCommand});

  struct RectCase
  {
    QStyle::SubElement element;
    QRect expected;
  };
  // Layout-item rects of check boxes, combo boxes, push buttons and radio buttons must come back
  // as the option's rect unchanged; the last two elements must reach the base and return the
  // marker.
  const RectCase rects[] = {
    {QStyle::SE_CheckBoxLayoutItem, option.rect},     {QStyle::SE_ComboBoxLayoutItem, option.rect},
    {QStyle::SE_PushButtonLayoutItem, option.rect},   {QStyle::SE_RadioButtonLayoutItem, option.rect},
    {QStyle::SE_PushButtonContents, RecordingStyle::kMarkerRect},
    {QStyle::SE_ToolButtonLayoutItem, RecordingStyle::kMarkerRect},
  };
  for (const RectCase& c : rects)
    EXPECT_EQ(style.subElementRect(c.element, &option), c.expected) << c.element;

  struct HintCase
  {
    QStyle::StyleHint hint;
    int expected;
  };
  // Etched and dithered disabled text are expected to be off (0); the other hints give the base's
  // 42.
  const HintCase hints[] = {
    {QStyle::SH_EtchDisabledText, 0},
    {QStyle::SH_DitherDisabledText, 0},
    {QStyle::SH_ToolTip_WakeUpDelay, 42},
    {QStyle::SH_Menu_SubMenuPopupDelay, 42},
  };
  for (const HintCase& c : hints)
    EXPECT_EQ(style.styleHint(c.hint, &option), c.expected) << c.hint;
}

TEST(LoadStyleSheet, AppliesTheFileToAWidgetOrTheApplicationAndIgnoresAMissingOne)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("sheet.qss"));
  // The escaped bytes make the text non-ASCII, so the equality checks below also show that the
  // file is read as UTF-8.
  const QString text = QString::fromUtf8("QLabel { color: #123456; } /* \xc3\xa4 */\n");
  WriteAll(path, text.toUtf8());

  QLabel label;
  LoadStyleSheet(path, &label);
  EXPECT_EQ(label.styleSheet(), text);
  // A missing file must leave the label's sheet as it was, not clear it.
  LoadStyleSheet(dir.filePath(QStringLiteral("missing.qss")), &label);
  EXPECT_EQ(label.styleSheet(), text);

  // Saved so the application-wide sheet set below can be undone for later tests in the same
  // process.
  const QString before = qApp->styleSheet();
  LoadStyleSheet(path, nullptr);
  EXPECT_EQ(qApp->styleSheet(), text);
  LoadStyleSheet(dir.filePath(QStringLiteral("missing.qss")), nullptr);
  EXPECT_EQ(qApp->styleSheet(), text);
  qApp->setStyleSheet(before);
}

namespace {

// Filled by RecordWarning only while it is installed as the message handler; cleared before each
// use.
QStringList gWarnings;

// What the style sheet parser says (unparsable text, unknown properties);
// the platform's own remarks are left out.
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
  // Debug and info messages are dropped; warnings and anything more severe are kept.
  if (type != QtDebugMsg && type != QtInfoMsg && !message.contains(QLatin1String("propagateSizeHints")))
    gWarnings << message;
}

} // namespace

TEST(LoadStyleSheet, TheApplicationStyleSheetParsesCleanly)
{
  ASSERT_TRUE(QFile::exists(GetApplicationStyleSheetPath()));
  gWarnings.clear();
  // Installed before any widget exists, so messages raised while the window is styled, shown and
  // destroyed are all caught.
  const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
  {
    // Every kind of widget its rules name, styled and laid out.
    QMainWindow window;
    // The sheet goes on the window, and its children take its rules from there.
    LoadStyleSheet(GetApplicationStyleSheetPath(), &window);
    auto* pDock = new QDockWidget(QStringLiteral("Tools"), &window);
    window.addDockWidget(Qt::LeftDockWidgetArea, pDock);
    QMenu* pMenu = window.menuBar()->addMenu(QStringLiteral("&File"));
    pMenu->addAction(QStringLiteral("&New..."));
    pMenu->addSeparator();
    window.statusBar()->showMessage(QStringLiteral("ready"));
    window.setCentralWidget(new QLabel(QStringLiteral("canvas")));
    window.show();
    // The menu is a popup that is never shown, so it is polished explicitly to make its rules
    // apply.
    pMenu->ensurePolished();
    QApplication::processEvents();
    // Painting the window into a pixmap applies the rules that are used only while painting.
    window.grab();
  }
  qInstallMessageHandler(previous);
  // On failure, every captured message is printed, one per line.
  EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(QLatin1Char('\n')).toStdString();
}
