#include <QAction>
#include <QString>

#include "dialog_preferences.h"
#include "main_window_fixture.h"

namespace
{
// The window's own menu action with this text; null when there is none or
// more than one.
QAction* MenuAction(MainWindow& window, const char* text)
{
  QAction* pFound = nullptr;
  for (QAction* pAction : window.actions()) {
    if (pAction->text() != QString::fromUtf8(text))
      continue;
    if (pFound)
      return nullptr;
    pFound = pAction;
  }
  return pFound;
}

int RunsOf(const ModalDialogDriver& driver, const char* className)
{
  int count = 0;
  for (const ModalDialogDriver::Run& run : driver.Runs())
    count += run.className == QString::fromLatin1(className) ? 1 : 0;
  return count;
}

using MainWindowWiring = MainWindowFixture;

// The entry opens the dialog once per trigger, and only because the dialog
// got the painter when the core started (without one it shows nothing).
TEST_F(MainWindowWiring, PreferencesEntryOpensTheDialogOnceWithThePainter)
{
  ASSERT_TRUE(Show());
  QAction* pEntry = MenuAction(*mpWindow, "P&references...");
  ASSERT_NE(nullptr, pEntry);
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+,")), pEntry->shortcut());
  mDialogs.SetFallback(ModalDialogDriver::Dismiss());
  pEntry->trigger();
  EXPECT_EQ(1, RunsOf(mDialogs, "DialogPreferences"));
  pEntry->trigger();
  EXPECT_EQ(2, RunsOf(mDialogs, "DialogPreferences"));
}

} // namespace
