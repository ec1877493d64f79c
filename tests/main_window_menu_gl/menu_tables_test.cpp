#include <map>
#include <vector>

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include "../main_window_gl/main_window_fixture.h"

namespace
{
enum Check
{
  PLAIN,     // not checkable
  UNCHECKED, // checkable, starts unchecked
  CHECKED    // checkable, starts checked
};

struct Row
{
  const char* text; // null: a separator
  QList<QKeySequence> keys;
  Check check;
};

QKeySequence K(const char* text) { return QKeySequence(QString::fromLatin1(text)); }

const Row kSeparator{nullptr, {}, PLAIN};

struct MenuTable
{
  const char* title;
  std::vector<Row> rows;
};

// The menus as the program's documentation lists them, keys in their listed
// order (standard keys as the platform binds them).
std::vector<MenuTable> ExpectedMenus()
{
  return {
    {"&File",
     {{"&New...", {QKeySequence::New}, PLAIN},
      {"&Open...", {QKeySequence::Open}, PLAIN},
      {"&Save", {QKeySequence::Save}, PLAIN},
      {"Save &As...", {K("Ctrl+Shift+S")}, PLAIN},
      kSeparator,
      {"&Import...", {K("Ctrl+Shift+O")}, PLAIN},
      {"&Export Layer to SVG...", {}, PLAIN},
      {"E&xport...", {}, PLAIN},
      {"Export Selected &Layer...", {}, PLAIN},
      kSeparator,
      {"&Publish...", {}, PLAIN},
      {"P&references...", {K("Ctrl+,")}, PLAIN},
      {"&Quit", {QKeySequence::Quit, QKeySequence::Close, K("Ctrl+W")}, PLAIN}}},
    {"&Edit",
     {{"&Undo", {K("Ctrl+Z")}, PLAIN},
      {"&Redo", {K("Ctrl+Shift+Z")}, PLAIN},
      kSeparator,
      {"Imag&e Size...", {}, PLAIN},
      kSeparator,
      {"&Copy", {QKeySequence::Copy}, PLAIN},
      {"&Paste", {QKeySequence::Paste}, PLAIN},
      kSeparator,
      {"&Paint Tool", {K("1")}, PLAIN},
      {"E&dit Tool", {K("2")}, PLAIN},
      {"&Group Edit Tool", {K("3")}, PLAIN},
      {"&Add && Remove Tool", {K("4")}, PLAIN},
      {"&Curve Transform", {K("5")}, PLAIN},
      {"&Init Curve Transform", {K("6")}, PLAIN}}},
    {"&Layer",
     {{"&New Layer", {}, PLAIN},
      {"New &Vector Layer", {}, PLAIN},
      {"&Duplicate Layer", {}, PLAIN},
      {"&Merge Layers", {}, PLAIN},
      {"&Delete Layer", {}, PLAIN},
      kSeparator,
      {"&Show Layer", {}, UNCHECKED},
      kSeparator,
      {"&Transform Layer", {K("Ctrl+T")}, PLAIN},
      {"&Clear Layer", {K("Del")}, PLAIN},
      kSeparator,
      {"&Convert to Bitmap", {}, PLAIN},
      kSeparator,
      {"&Hires render...", {}, PLAIN}}},
    {"F&ilter", {{"&Blur", {}, PLAIN}, {"&Glow", {}, PLAIN}, kSeparator, {"&Tile Layer", {}, UNCHECKED}}},
    {"&View",
     {{"Zoom &In", {K("+"), QKeySequence(Qt::Key_Equal), QKeySequence::ZoomIn, K("Ctrl+=")}, PLAIN},
      {"Zoom &Out", {K("-"), QKeySequence::ZoomOut}, PLAIN},
      {"Zoom &100%", {K("0"), K("Ctrl+0")}, PLAIN},
      kSeparator,
      {"&Show Safe Boundary ", {K("Ctrl+B")}, UNCHECKED},
      kSeparator,
      {"&Show Cursor ", {K("Alt+C")}, CHECKED},
      {"&Show Brush &Dots  ", {K("Alt+D")}, CHECKED}}},
    {"&Window",
     {{"Tools", {}, CHECKED},
      {"Palette", {}, CHECKED},
      {"Brushes", {}, CHECKED},
      {"Layers", {}, CHECKED},
      kSeparator,
      {"&Stay on top", {}, UNCHECKED},
      {"&Fullscreen", {K("Ctrl+L")}, UNCHECKED}}},
    {"&Help",
     {{"&Help", {QKeySequence::HelpContents}, PLAIN},
      {"&Send Feedback...", {}, PLAIN},
      {"Brenvik &Website", {}, PLAIN},
      {"&About Brenvik", {}, PLAIN},
      kSeparator,
      {"&Show brushes folder...", {}, PLAIN},
      {"&Online brush library...", {}, PLAIN}}},
  };
}

// A key listed twice counts once; the toolkit keeps no empty key (a
// standard key the platform does not bind is empty).
QList<QKeySequence> Once(const QList<QKeySequence>& keys)
{
  QList<QKeySequence> once;
  for (const QKeySequence& key : keys)
    if (!key.isEmpty() && !once.contains(key))
      once.push_back(key);
  return once;
}

QStringList Texts(const QList<QKeySequence>& keys)
{
  QStringList texts;
  for (const QKeySequence& key : keys)
    texts << key.toString(QKeySequence::PortableText);
  return texts;
}

using MenuTables = MainWindowFixture;

// As built, before the painting core exists and the listeners move checks.
TEST_F(MenuTables, TheSevenMenusHoldTheirEntriesInOrderWithKeysAndChecks)
{
  Make();
  QMenuBar* pBar = mpWindow->menuBar();
  ASSERT_NE(nullptr, pBar);
  EXPECT_EQ(mpWindow.get(), pBar->parent());
  const std::vector<MenuTable> expected = ExpectedMenus();
  const QList<QAction*> titles = pBar->actions();
  ASSERT_EQ(int(expected.size()), titles.size());
  const std::vector<QDockWidget*>& docks = mpWindow->GetDocks();
  for (std::size_t m = 0; m < expected.size(); ++m) {
    SCOPED_TRACE(expected[m].title);
    QMenu* pMenu = titles[int(m)]->menu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(QString::fromUtf8(expected[m].title), pMenu->title());
    EXPECT_EQ(pBar, pMenu->parent());
    const QList<QAction*> actions = pMenu->actions();
    ASSERT_EQ(int(expected[m].rows.size()), actions.size());
    for (std::size_t r = 0; r < expected[m].rows.size(); ++r) {
      const Row& row = expected[m].rows[r];
      QAction* pAction = actions[int(r)];
      SCOPED_TRACE(row.text ? row.text : "separator");
      if (!row.text) {
        EXPECT_TRUE(pAction->isSeparator());
        continue;
      }
      EXPECT_EQ(QString::fromUtf8(row.text), pAction->text());
      EXPECT_TRUE(mpWindow->actions().contains(pAction));
      EXPECT_EQ(row.check != PLAIN, pAction->isCheckable());
      EXPECT_TRUE(pAction->isEnabled());
      const bool dock = m == 5 && r < docks.size();
      if (dock) {
        // Checked while the dock shows.
        EXPECT_EQ(docks[r]->toggleViewAction(), pAction);
        continue;
      }
      EXPECT_EQ(row.check == CHECKED, pAction->isChecked());
      EXPECT_EQ(mpWindow.get(), pAction->parent());
      EXPECT_EQ(Qt::ApplicationShortcut, pAction->shortcutContext());
      EXPECT_EQ(Texts(Once(row.keys)), Texts(pAction->shortcuts()));
    }
  }
  EXPECT_EQ(titles[6]->menu(), mpWindow->GetHelpMenu());
}

// The toolkit ignores a key that two shortcuts (or one action twice) claim.
// On Linux the platform's Close key is Ctrl+W, which Quit lists again.
TEST_F(MenuTables, NoKeyIsClaimedTwiceAnywhereInTheWindow)
{
  ASSERT_TRUE(Show());
  EXPECT_EQ(K("Ctrl+W"), QKeySequence(QKeySequence::Close));

  std::map<QString, QString> owners;
  auto claim = [&owners](const QKeySequence& key, const QString& owner) {
    if (key.isEmpty())
      return;
    const QString text = key.toString(QKeySequence::PortableText);
    const auto [it, fresh] = owners.emplace(text, owner);
    EXPECT_TRUE(fresh) << text.toStdString() << " claimed by " << it->second.toStdString() << " and "
                       << owner.toStdString();
  };
  // The window's own: the dialogs are windows of their own with their own
  // keys (the file dialogs share theirs, each within itself).
  auto own = [this](QObject* pObject) {
    QWidget* pWidget = qobject_cast<QWidget*>(pObject->parent());
    return pWidget && pWidget->window() == mpWindow.get();
  };
  for (QAction* pAction : mpWindow->findChildren<QAction*>())
    if (own(pAction))
      for (const QKeySequence& key : pAction->shortcuts())
        claim(key, pAction->text());
  for (QShortcut* pShortcut : mpWindow->findChildren<QShortcut*>())
    if (own(pShortcut))
      claim(pShortcut->key(), pShortcut->objectName());
  EXPECT_TRUE(owners.count(QStringLiteral("Ctrl+W")));
}

// In the open File menu each entry's underlined letter runs that entry: a
// letter two entries shared would only move the highlight between them.
TEST_F(MenuTables, EachFileEntrysLetterRunsItFromTheOpenMenu)
{
  Make();
  QMenu* pFile = mpWindow->menuBar()->actions().value(0)->menu();
  ASSERT_NE(nullptr, pFile);
  std::map<QString, int> runs;
  std::vector<QAction*> entries;
  for (QAction* pAction : pFile->actions()) {
    if (pAction->isSeparator())
      continue;
    entries.push_back(pAction);
    // Counted without running the command: the dialogs and the close are
    // other tests'.
    QObject::disconnect(pAction, &QAction::triggered, nullptr, nullptr);
    QObject::connect(pAction, &QAction::triggered, [&runs, pAction] { ++runs[pAction->text()]; });
  }
  ASSERT_EQ(11u, entries.size());
  for (QAction* pAction : entries) {
    const QString text = pAction->text();
    SCOPED_TRACE(text.toStdString());
    const QKeySequence letter = QKeySequence::mnemonic(text);
    ASSERT_FALSE(letter.isEmpty());
    runs.clear();
    pFile->popup(mpWindow->geometry().topLeft());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pFile, kWaitLimitMs));
    QTest::keyClick(pFile, Qt::Key(letter[0] & ~int(Qt::MODIFIER_MASK)));
    EXPECT_EQ((std::map<QString, int>{{text, 1}}), runs);
    EXPECT_FALSE(pFile->isVisible());
    pFile->hide();
  }
}

// The keys work as keys: Ctrl+W and Ctrl+Q both quit (an ambiguous key
// would trigger nothing).
TEST_F(MenuTables, CtrlWAndTheQuitKeyReachQuitUnambiguously)
{
  ASSERT_TRUE(Show());
  mpWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mpWindow.get(), kWaitLimitMs));
  QAction* pQuit = nullptr;
  for (QAction* pAction : mpWindow->actions())
    if (pAction->text() == QStringLiteral("&Quit"))
      pQuit = pAction;
  ASSERT_NE(nullptr, pQuit);
  int triggered = 0;
  // Counted without quitting: the close itself is another test's.
  QObject::disconnect(pQuit, &QAction::triggered, mpWindow.get(), nullptr);
  QObject::connect(pQuit, &QAction::triggered, [&triggered] { ++triggered; });
  QTest::keyClick(Canvas(), Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(1, triggered);
  QTest::keyClick(Canvas(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(2, triggered);
}
} // namespace
