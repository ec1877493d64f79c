#include "main_window.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>

#include "dialog_about.h"
#include "dialog_feedback.h"
#include "dialog_preferences.h"
#include "dialog_publish.h"
#include "vector_stroke_commands.h"

// The menu bar with the entries the window itself drives: the editor-tool
// entries (enabled on vector layers only), the checked "Show Layer", "Show
// Safe Boundary" and "Fullscreen" entries, the docks' toggles and the Help
// menu that update notices extend. The remaining entries and shortcuts join
// these tables.
void MainWindow::createMenu()
{
  auto* pMenuBar = new QMenuBar(this);
  QMenu* pFile = new QMenu(QStringLiteral("&File"), pMenuBar);
  QMenu* pEdit = new QMenu(QStringLiteral("&Edit"), pMenuBar);
  QMenu* pLayer = new QMenu(QStringLiteral("&Layer"), pMenuBar);
  QMenu* pFilter = new QMenu(QStringLiteral("F&ilter"), pMenuBar);
  QMenu* pView = new QMenu(QStringLiteral("&View"), pMenuBar);
  QMenu* pWindow = new QMenu(QStringLiteral("&Window"), pMenuBar);
  mpHelpMenu = new QMenu(QStringLiteral("&Help"), pMenuBar);
  for (QMenu* pMenu : {pFile, pEdit, pLayer, pFilter, pView, pWindow, mpHelpMenu})
    pMenuBar->addAction(pMenu->menuAction());

  auto add = [this](QMenu* pMenu, const char* text, const QList<QKeySequence>& keys) {
    auto* pAction = new QAction(tr(text), this);
    pAction->setShortcuts(keys.isEmpty() ? QList<QKeySequence>{QKeySequence()} : keys);
    pAction->setShortcutContext(Qt::ApplicationShortcut);
    pMenu->addAction(pAction);
    addAction(pAction);
    return pAction;
  };

  connect(add(pFile, QT_TR_NOOP("&New..."), {QKeySequence::New}), &QAction::triggered, this,
          &MainWindow::CreateNewArtwork);
  connect(add(pFile, QT_TR_NOOP("&Open..."), {QKeySequence::Open}), &QAction::triggered, this,
          qOverload<>(&MainWindow::OpenArtwork));
  connect(add(pFile, QT_TR_NOOP("&Save"), {QKeySequence::Save}), &QAction::triggered, this,
          qOverload<>(&MainWindow::SaveFile));
  connect(add(pFile, QT_TR_NOOP("Save &As..."), {QKeySequence(QStringLiteral("Ctrl+Shift+s"))}),
          &QAction::triggered, this, qOverload<>(&MainWindow::SaveFileAs));
  pFile->addSeparator();
  connect(add(pFile, QT_TR_NOOP("&Export Layer to SVG..."), {}), &QAction::triggered, mpVectorStrokeCommands.get(),
          qOverload<>(&VectorStrokeCommands::ExportToSvg));
  pFile->addSeparator();
  connect(add(pFile, QT_TR_NOOP("&Publish..."), {}), &QAction::triggered, mpDialogPublish, &DialogPublish::exec);
  connect(add(pFile, QT_TR_NOOP("P&references..."), {QKeySequence(QStringLiteral("Ctrl+,"))}), &QAction::triggered,
          mpDialogPreferences, &DialogPreferences::exec);
  connect(add(pFile, QT_TR_NOOP("&Quit"),
              {QKeySequence::Quit, QKeySequence::Close, QKeySequence(QStringLiteral("Ctrl+w"))}),
          &QAction::triggered, this, &QWidget::close);

  pEdit->addSeparator();
  static const char* const kEditorTools[] = {QT_TR_NOOP("&Paint Tool"),       QT_TR_NOOP("E&dit Tool"),
                                             QT_TR_NOOP("&Group Edit Tool"),  QT_TR_NOOP("&Add & Remove Tool"),
                                             QT_TR_NOOP("&Curve Transform"), QT_TR_NOOP("&Init Curve Transform")};
  int key = 1;
  for (const char* text : kEditorTools)
    mEditorToolActions.push_back(add(pEdit, text, {QKeySequence(QString::number(key++))}));

  mpActionShowLayer = add(pLayer, QT_TR_NOOP("&Show Layer"), {});
  mpActionShowLayer->setCheckable(true);
  pLayer->addSeparator();
  connect(add(pLayer, QT_TR_NOOP("&Hires render..."), {}), &QAction::triggered, mpVectorStrokeCommands.get(),
          &VectorStrokeCommands::HiresRender);

  mpActionShowSafeBoundary = add(pView, QT_TR_NOOP("&Show Safe Boundary "), {QKeySequence(QStringLiteral("Ctrl+b"))});
  connect(mpActionShowSafeBoundary, &QAction::triggered, this, &MainWindow::SwitchSafeBoundary);
  mpActionShowSafeBoundary->setCheckable(true);

  for (QDockWidget* pDock : mDocks) {
    pWindow->addAction(pDock->toggleViewAction());
    addAction(pDock->toggleViewAction());
  }
  pWindow->addSeparator();
  mpActionFullscreen = add(pWindow, QT_TR_NOOP("&Fullscreen"), {QKeySequence(QStringLiteral("Ctrl+l"))});
  connect(mpActionFullscreen, &QAction::triggered, this, &MainWindow::ToggleFullscreen);
  mpActionFullscreen->setCheckable(true);
  mpActionFullscreen->setChecked(false);

  connect(add(mpHelpMenu, QT_TR_NOOP("&Send Feedback..."), {}), &QAction::triggered, mpDialogFeedback,
          &DialogFeedback::exec);
  connect(add(mpHelpMenu, QT_TR_NOOP("&About Brenvik"), {}), &QAction::triggered, mpDialogAbout,
          &DialogAbout::exec);

  setMenuBar(pMenuBar);
}
