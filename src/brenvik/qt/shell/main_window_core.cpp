/*
 * Connects the painting core to the window once the canvas has built it. PainterCoreInitialized
 * gives the painter to each panel, dialog, the autosave and a new idle-step queue. It also
 * registers the undo, current-layer and safe-boundary listeners that keep menu checks and enabled
 * states in step with the core, and queues the crash-recovery question for the first painting
 * tick. Update notices add or reuse Help-menu entries and either pop up at once or wait in
 * mUpdateNoticeEvent, which SplashScreenOnClose later releases after it clears the canvas's
 * startup flag.
 */
#include "main_window.h"

#include <iostream>

#include <QAction>
#include <QMenu>

#include "actions.h"
#include "application_constants.h"
#include "auto_saver.h"
#include "dialog_effect_blur.h"
#include "dialog_effect_glow.h"
#include "dialog_export_svg.h"
#include "dialog_polygon_filler.h"
#include "dialog_preferences.h"
#include "dialog_question.h"
#include "document_commands.h"
#include "dialog_update_checker.h"
#include "document_commands.h"
#include "glwidget.h"
#include "gradient.h"
#include "idle_loop_steps.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "panel_brush_presets.h"
#include "panel_controls.h"
#include "panel_gradients.h"
#include "panel_layers.h"
#include "stroke_repaint_thread.h"
#include "timer.h"
#include "viewport.h"

void MainWindow::PainterCoreInitialized()
{
  GLWidget* pCanvas = mpGLWidget;
  PainterQtInterface* pPainter = pCanvas;
  Timer timer;

  // Every recorded action reaches OnArtworkChanged, which can mark the title unsaved. The
  // saved-position state goes only to the document commands, which stay null until the dialogs
  // exist, so the callback checks for them first.
  pCanvas->GetActions()->AddCallback([this](Action* pAction) { OnArtworkChanged(pAction); });
  pCanvas->GetActions()->AddStateCallback([this](bool atSavedPosition) {
    if (mpDocumentCommands)
      mpDocumentCommands->OnSavedStateChanged(atSavedPosition);
  });
  BRENVIK_TIMING_LINE(timer, "t1");

  mpPanelControls->mPainter = pPainter;
  mpPanelControls->PainterInitializationFinished();
  BRENVIK_TIMING_LINE(timer, "t2");

  mpPanelLayers->SetPainter(pPainter);
  mpPanelLayers->PainterInitializationFinished();
  BRENVIK_TIMING_LINE(timer, "t3");

  mpPanelGradients->SetPainter(pPainter);
  mpPanelGradients->PainterInitializationFinished();
  BRENVIK_TIMING_LINE(timer, "t4");

  mpPanelBrushPresets->SetPainter(pPainter);
  mpPanelBrushPresets->PainterInitializationFinished();
  // The presets hold a raw pointer to the gradient panel's own gradient, not a copy. Their colour
  // test asks the gradient panel on each call, so it follows the panel's current choice.
  mpPanelBrushPresets->mpGradient = mpPanelGradients->mGradient.get();
  mpPanelBrushPresets->mIsColorUsed = [this] { return !mpPanelGradients->IsGradientUsed(); };
  BRENVIK_TIMING_LINE(timer, "t5");

  mpDialogPolygonFiller->mpPainter = pPainter;
  mpDialogExportSvg->mpPainter = pPainter;
  // Rebuilds the title with no file name now that the painter is in place.
  SetCurrentFile(QString());
  BRENVIK_TIMING_LINE(timer, "t6");

  pCanvas->GetLayerManager()->AddOnCurrentLayerChanged([this](int position) { OnCurrentLayerChanged(position); },
                                                       true);
  BRENVIK_TIMING_LINE(timer, "t7");

  // The thread emits from its own thread.
  connect(pCanvas->GetStrokeRepaintThread(), &PaintingThread::Progress, mpPanelLayers,
          &PanelLayers::CreateProgressBar, Qt::QueuedConnection);
  connect(pCanvas, &GLWidget::EventPressFromGlWidgetChanged, this, &MainWindow::GetEventsPressFromGlWidget);
  connect(pCanvas, &GLWidget::EventReleaseFromGlWidgetChanged, this, &MainWindow::GetEventsReleaseFromGlWidget);
  mpDialogEffectBlur->SetPainter(pPainter);
  mpDialogEffectGlow->SetPainter(pPainter);
  mpDialogPreferences->SetPainter(pPainter);
  GetAutoSaver().SetPainter(pPainter);
  pCanvas->AddPreLoopEvent([this] { AskToRecoverAutosave(); }, true);
  pCanvas->GetViewport()->AddSafeBoundaryVisibleCallback(
    [this](bool visible) { OnSafeBoundaryVisibleChanged(visible); }, true);
  // Built last, so PostIdleStep drops the clipboard copy and the debug dumps until this point.
  mpIdleSteps = std::make_unique<IdleLoopSteps>();
  mpIdleSteps->SetPainter(pPainter);
}

void MainWindow::OnCurrentLayerChanged(int position)
{
  LayerManager* pManager = mpGLWidget->GetLayerManager();
  // A position outside 0..count-1 leaves the tool actions and checks as they were.
  if (position < 0 || position >= pManager->GetLayersCount())
    return;
  Layer* pLayer = pManager->GetLayerAt(position);
  if (!pLayer)
    return;
  // The editor tools are enabled for EDITABLE layers only, so every one of them is disabled on a
  // bitmap layer.
  const bool editable = pLayer->GetType() == LayerType::EDITABLE;
  for (QAction* pAction : mEditorToolActions)
    pAction->setEnabled(editable);
  // Only a LayerBitmap has its VISIBLE parameter mirrored into "Show Layer". Any other layer
  // leaves the check as it was.
  auto* pBitmap = dynamic_cast<LayerBitmap*>(pLayer);
  if (pBitmap && mpActionShowLayer)
    mpActionShowLayer->setChecked(pBitmap->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue);
}

void MainWindow::OnSafeBoundaryVisibleChanged(bool visible)
{
  if (mpActionShowSafeBoundary)
    mpActionShowSafeBoundary->setChecked(visible);
}

AutoSaver& MainWindow::GetAutoSaver() const
{
  return mpAutoSaver ? *mpAutoSaver : AutoSaver::GetInstance();
}

void MainWindow::AskToRecoverAutosave()
{
  AutoSaver& saver = GetAutoSaver();
  // Nothing is asked when no autosave exists.
  if (!saver.Exists())
    return;
  // Newest first; a dismissed question leaves the rest (and that one) for the
  // next start, so nothing a crash left behind is thrown away unseen.
  for (const QString& path : saver.GetLeftoverFilePaths()) {
    DialogQuestion question(GetProductName(),
                            tr("It seems that %1 crashed unexpectedly or another instance is running.\n\nWould "
                               "you like to open the last auto-saved artwork?")
                              .arg(GetProductName()),
                            DialogQuestion::Yes | DialogQuestion::No, DialogQuestion::Yes, this);
    question.exec();
    const int answer = question.GetResult();
    // Returns with this leftover and the later ones unmarked.
    if (answer == 0)
      return;
    if (answer == DialogQuestion::Yes) {
      // Answered only once it is open: a leftover that did not open stays for
      // the next start, the only copy of the crashed run's work.
      AutoSaver* pSaver = &saver;
      // The saver goes in by pointer, so the open callback, which runs after this method has
      // returned, still reaches it.
      mpDocumentCommands->OpenRecovery(path, [this, pSaver, path] {
        pSaver->SetLeftoverAnswered(path);
        // Untitled and changed: what was recovered is saved nowhere yet.
        mpGLWidget->GetActions()->MarkUnrecordedChange();
        SetCurrentFile(QString());
      });
      // At most one leftover is opened per start. Older ones are not marked here and remain for
      // later.
      return;
    }
    // No marks this leftover as answered, and the loop moves on to the next, older one.
    saver.SetLeftoverAnswered(path);
  }
}

void MainWindow::PainterArtworkInitialized()
{
  Timer timer;
  mpPanelLayers->PainterArtworkInitialized();
  if (mpDocumentCommands)
    mpDocumentCommands->ShowTitleOfNewArtwork();
  std::cout << "PainterArtworkInitialized()" << std::endl;
  BRENVIK_TIMING_LINE(timer, "t1");
}

void MainWindow::StartPeriodicUpdate()
{
  if (mpGLWidget)
    mpGLWidget->StartPeriodicUpdate();
}

void MainWindow::SplashScreenOnClose()
{
  // The flag is cleared before the held notice runs, so any notice that arrives afterwards pops up
  // at once in OnGotUpdate.
  if (mpGLWidget)
    mpGLWidget->mStartingUp = false;
  mUpdateNoticeEvent.Process();
}

void MainWindow::OnGotUpdate(DialogUpdateCheckerMode::Enum mode)
{
  // Both entries null means no update entry is in the menu yet, so the separator is added once,
  // before the first.
  if (!mpActionUpdate && !mpActionUpgrade && mpHelpMenu)
    mpHelpMenu->addSeparator();

  const QString text = mpDialogUpdateChecker->MenuItemText(mode);
  if (!text.isEmpty()) {
    const bool update = mode == DialogUpdateCheckerMode::Update;
    // A reference to the member itself, so the new action created below is stored in
    // mpActionUpdate or mpActionUpgrade.
    QAction*& pAction = update ? mpActionUpdate : mpActionUpgrade;
    if (pAction) {
      pAction->setText(text);
      // Only its own receiver: the menu listens to the action too.
      disconnect(pAction, &QAction::triggered, mpDialogUpdateChecker, nullptr);
    } else {
      pAction = new QAction(text, this);
      if (mpHelpMenu)
        mpHelpMenu->addAction(pAction);
    }
    connect(pAction, &QAction::triggered, mpDialogUpdateChecker,
            update ? &DialogUpdateChecker::OpenUrlUpdate : &DialogUpdateChecker::OpenUrlUpgrade);
  }

  if (!mpDialogUpdateChecker->ShouldShowPopup(mode))
    return;
  // Without a canvas, or once startup is over, the pop-up shows at once.
  if (!mpGLWidget || !mpGLWidget->mStartingUp) {
    mpDialogUpdateChecker->Exec(mode);
  } else if (!mUpdateNoticeEvent.mPending) {
    DialogUpdateChecker* pChecker = mpDialogUpdateChecker;
    mUpdateNoticeEvent.Set([pChecker, mode] { pChecker->Exec(mode); });
  }
}
