#pragma once

#include <QAction>
#include <QFileDialog>
#include <QString>

#include "../main_window_gl/main_window_fixture.h"

// The main window's fixture with look-ups of its menu entries and of what
// the modal-dialog driver and the message-box recorder saw.
class MenuFixture : public MainWindowFixture
{
protected:
  // The window's action with this text; fails the test when there is none
  // or more than one.
  QAction* Entry(const char* text)
  {
    QAction* pFound = nullptr;
    int count = 0;
    for (QAction* pAction : mpWindow->actions()) {
      if (pAction->text() == QString::fromUtf8(text)) {
        pFound = pAction;
        ++count;
      }
    }
    EXPECT_EQ(1, count) << text;
    return count == 1 ? pFound : nullptr;
  }

  // Triggers the entry and lets the painting loop run what it posted.
  void Run(const char* text)
  {
    QAction* pEntry = Entry(text);
    ASSERT_NE(nullptr, pEntry);
    pEntry->trigger();
    ASSERT_TRUE(Ticks());
  }

  // File > Import... with the file chosen in its sheet, as a user would.
  void Import(QString const& path)
  {
    Entry("&Import...")->trigger();
    QFileDialog* pImport = nullptr;
    for (QFileDialog* pDialog : mpWindow->findChildren<QFileDialog*>())
      if (pDialog->windowTitle() == QStringLiteral("Import"))
        pImport = pDialog;
    ASSERT_NE(nullptr, pImport);
    ASSERT_TRUE(pImport->isVisible());
    pImport->selectFile(path);
    QMetaObject::invokeMethod(pImport, "accept");
  }

  int RunsOf(const char* className) const
  {
    int count = 0;
    for (const ModalDialogDriver::Run& run : mDialogs.Runs())
      count += run.className == QString::fromLatin1(className) ? 1 : 0;
    return count;
  }

  int InfoBoxes(const char* text) const
  {
    int count = 0;
    for (const MessageBoxRecorder::Box& box : mBoxes.Boxes())
      count += box.kind == MessageBoxKind::INFORMATION && box.text == QString::fromUtf8(text) ? 1 : 0;
    return count;
  }
};
