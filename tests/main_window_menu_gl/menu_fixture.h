#pragma once

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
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

  // The window's file dialog with this title.
  QFileDialog* FileDialog(QString const& title) const
  {
    for (QFileDialog* pDialog : mpWindow->findChildren<QFileDialog*>())
      if (pDialog->windowTitle() == title)
        return pDialog;
    return nullptr;
  }

  // Triggers the entry and chooses the file in the dialog it shows, as a
  // user would: its path typed into the name field, then Return. The
  // dialog's selectFile clears what its list had selected (which a name
  // typed without the focus would add to) but leaves a name field with the
  // focus as it is.
  void ChooseFile(const char* entry, QString const& title, QString const& path)
  {
    QFileDialog* pDialog = FileDialog(title);
    ASSERT_NE(nullptr, pDialog);
    Entry(entry)->trigger();
    ASSERT_TRUE(TickUntil([pDialog] { return pDialog->isVisible(); }));
    auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nullptr, pName);
    pDialog->selectFile(path);
    pName->setText(path);
    QTest::keyClick(pName, Qt::Key_Return);
  }

  // File > Import... with the file chosen in its sheet.
  void Import(QString const& path) { ChooseFile("&Import...", QStringLiteral("Import"), path); }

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
