// Ordinary sessions through the window: start, paint, add layers with the
// layers panel's button after clicking rows of the list, quit without
// saving; start, paint, save. The toolkit warns of misuse on the console (a
// model announcing rows it did not insert as announced, a widget painted
// inside its own paint, a drawing mode the canvas cannot do); none of that
// may come.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "../main_window_gl/main_window_fixture.h"
#include "busy_cursor.h"
#include "dialog_question.h"
#include "layers_model.h"
#include "layers_view.h"
#include "panel_layers.h"

namespace
{
QStringList gWarnings;

void Record(QtMsgType type, QMessageLogContext const&, QString const& text)
{
  if (type != QtDebugMsg && type != QtInfoMsg)
    gWarnings << text;
}

class QuietSession : public MainWindowFixture
{
protected:
  void SetUp() override
  {
    gWarnings.clear();
    mPrevious = qInstallMessageHandler(Record);
  }
  void TearDown() override { qInstallMessageHandler(mPrevious); }

  // Opens the file sheet of the entry and answers it with the path, as a
  // person would: the sheet is on the screen, then the path is typed into
  // its name field.
  void AnswerFileSheet(const char* entry, QString const& path)
  {
    QAction* pEntry = Entry(entry);
    ASSERT_TRUE(pEntry);
    pEntry->trigger();
    QFileDialog* pDialog = nullptr;
    ASSERT_TRUE(TickUntil([this, &pDialog] {
      for (QFileDialog* pCandidate : mpWindow->findChildren<QFileDialog*>())
        if (pCandidate->isVisible())
          pDialog = pCandidate;
      return pDialog != nullptr;
    }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(pDialog, kWaitLimitMs));
    auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(pName);
    pName->setText(path);
    QMetaObject::invokeMethod(pDialog, "accept");
    ASSERT_EQ(QStringList{path}, pDialog->selectedFiles());
  }

  QAction* Entry(const char* text)
  {
    for (QAction* pAction : mpWindow->actions())
      if (pAction->text() == QString::fromUtf8(text))
        return pAction;
    return nullptr;
  }

  QtMessageHandler mPrevious = nullptr;
};

TEST_F(QuietSession, StartPaintAddLayersAndQuitWarnNothing)
{
  ASSERT_TRUE(Show());
  LayersView* pView = mpWindow->GetPanelLayers()->GetLayersView();
  auto* pNew = mpWindow->GetPanelLayers()->findChild<QPushButton*>(QStringLiteral("buttonNew"));
  ASSERT_TRUE(pNew);
  ASSERT_TRUE(TickUntil([pView] { return pView->model()->rowCount() == 2; }));
  const QPoint middle = Canvas()->rect().center();
  for (int round = 0; round < 3; ++round) {
    DragOnCanvas(middle - QPoint(60, 20 * round), middle + QPoint(60, 20 * round));
    // The list keeps the clicked cell; the last click, on the bottom row,
    // leaves it below the row the new layer goes above.
    const int rows = pView->model()->rowCount();
    for (int row : {0, rows - 1}) {
      const QPoint name = pView->visualRect(pView->model()->index(row, LayersModel::COLUMN_NAME)).center();
      QTest::mouseMove(pView->viewport(), name);
      QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier, name);
      ASSERT_TRUE(Ticks());
    }
    QTest::mouseClick(pNew, Qt::LeftButton);
    ASSERT_TRUE(TickUntil([pView, rows] { return pView->model()->rowCount() == rows + 1; }));
    ASSERT_TRUE(Ticks());
  }
  // Quit, and do not save.
  mDialogs.Queue(ModalDialogDriver::AnswerQuestion(DialogQuestion::No));
  mpWindow->close();
  ASSERT_TRUE(TickUntil([this] { return !mpWindow->isVisible(); }));
  ASSERT_EQ(mDialogs.Runs().size(), 1u);
  EXPECT_EQ(mDialogs.Runs()[0].text, QStringLiteral("Do you want to save changes?"));
  EXPECT_EQ(gWarnings.join('\n').toStdString(), "");
}

// The save shows the busy cursor, which lets the window catch up on its
// events while the painting tick, and so the canvas's paint, still runs: the
// canvas is not painted again inside its own paint.
TEST_F(QuietSession, StartPaintAndSaveWarnNothing)
{
  ASSERT_TRUE(Show());
  const QPoint middle = Canvas()->rect().center();
  DragOnCanvas(middle - QPoint(60, 20), middle + QPoint(60, 20));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("session.bva"));
  AnswerFileSheet("Save &As...", path);
  ASSERT_TRUE(TickUntil([&path] { return QFileInfo::exists(path); }));
  EXPECT_TRUE(mpWindow->windowTitle().contains(QStringLiteral("session.bva")));
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(gWarnings.join('\n').toStdString(), "");
}

// The first ticks after the start, each asking for the next frame and then
// showing the busy cursor, as an open or a save does: the repaint the window
// has pending is not delivered inside the canvas's paint.
TEST_F(QuietSession, BusyTicksRightAfterTheStartWarnNothing)
{
  ASSERT_TRUE(Show());
  for (int i = 0; i < 5; ++i) {
    Canvas()->AddMainLoopEvent(
      [this] {
        Canvas()->update();
        const BusyCursor busy;
      },
      false);
    ASSERT_TRUE(Ticks());
  }
  EXPECT_EQ(gWarnings.join('\n').toStdString(), "");
}

// A new brush is named in a field drawn on the canvas, with its blinking text
// cursor.
TEST_F(QuietSession, NamingANewBrushWarnsNothing)
{
  ASSERT_TRUE(Show());
  QLineEdit* pName = OpenNewBrushName();
  ASSERT_TRUE(pName);
  // Clicked into, the field takes the keys and picks its whole text.
  mpWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mpWindow.get(), kWaitLimitMs));
  QTest::mouseClick(pName, Qt::LeftButton);
  QTest::keyClicks(pName, QStringLiteral("Sky"));
  ASSERT_TRUE(TickUntil([pName] { return pName->hasFocus() && pName->text() == QStringLiteral("Sky"); }));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Ticks());
  EXPECT_EQ(gWarnings.join('\n').toStdString(), "");
}
} // namespace
