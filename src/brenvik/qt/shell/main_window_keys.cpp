// The canvas's keys: pan, the temporary Add & Remove tool, confirming or
// cancelling a placement or a brush icon, nudging the box being
// transformed, leaving full screen, stopping a polygon render and the brush
// size. Each slot gets its own copy of the event; the hand tracker sees
// every key first.
#include "main_window.h"

#include <QMenuBar>

#include "bounding_box_editor.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_mods.h"
#include "editor_tools_panel.h"
#include "glwidget.h"
#include "layer.h"
#include "layer_manager.h"
#include "leap_motion_controller.h"
#include "scalable_image.h"
#include "scoped_guard.h"
#include "stroke_repaint_thread.h"

namespace
{
bool IsEditOrSoftSelection(int mode)
{
  return mode == EditorMods::EDIT || mode == EditorMods::SOFT_SELECTION;
}

void CheckEditorButton(Editor* pEditor, int mode)
{
  if (EditorToolsPanel* pPanel = pEditor->GetToolsPanel())
    pPanel->SetEditorButtonsByMod(static_cast<EditorMods::Enum>(mode));
}

// What the arrow keys move: the picture being placed, else the stroke's box
// in Scale and Rotate or its start state's box in Draw Start.
BoundingBoxEditor* NudgeTarget(ScalableImage* pPicture, Editor* pEditor)
{
  if (pPicture)
    return pPicture->GetBoxEditor();
  if (!pEditor->GetPath())
    return nullptr;
  if (pEditor->GetMod() == EditorMods::SCALE_ROTATE)
    return pEditor->GetPathBox();
  if (pEditor->GetMod() == EditorMods::DRAW_START)
    return pEditor->GetChainBox();
  return nullptr;
}
} // namespace

void MainWindow::GetEventsPressFromGlWidget(QKeyEvent event)
{
  GLWidget* pCanvas = mpGLWidget;
  if (LeapMotionController* pLeap = pCanvas->GetLeapMotionController())
    if (pLeap->OnKeyPress(&event))
      return;
  Editor* pEditor = pCanvas->GetEditor();
  const int key = event.key();

  if (key == Qt::Key_Space)
    pCanvas->SetPanMode(true);

  if (key == Qt::Key_Control && pEditor->GetPath() && IsEditOrSoftSelection(pEditor->GetMod())) {
    pCanvas->mEditorModToRestore = pEditor->GetMod();
    pCanvas->mEditorModTemporary = true;
    pEditor->SetMod(EditorMods::ADD_REMOVE_POINT);
    CheckEditorButton(pEditor, EditorMods::ADD_REMOVE_POINT);
    pEditor->EndSoftSelection();
    pEditor->SetActivePointIndex(-1);
  }

  ScalableImage* pPicture = pCanvas->GetScalableImage();
  if (pPicture) {
    if (key == Qt::Key_Escape)
      pCanvas->CancelScalableImage();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
      pCanvas->PlaceScalableImage();
    else if (key == Qt::Key_Control && pPicture->GetBoxEditor())
      pPicture->GetBoxEditor()->mModifier = true;
  }

  if (BoundingBoxEditor* pTarget = NudgeTarget(pPicture, pEditor)) {
    const Qt::KeyboardModifiers faster = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    const float step = (event.modifiers() & faster) ? 10.0f : 1.0f;
    bool moved = true;
    switch (key) {
      case Qt::Key_Left: pTarget->Move(Coord2d<float>(-step, 0.0f)); break;
      case Qt::Key_Up: pTarget->Move(Coord2d<float>(0.0f, -step)); break;
      case Qt::Key_Right: pTarget->Move(Coord2d<float>(step, 0.0f)); break;
      case Qt::Key_Down: pTarget->Move(Coord2d<float>(0.0f, step)); break;
      default: moved = false; break;
    }
    pCanvas->setFocus(Qt::OtherFocusReason);
    if (moved && pEditor->GetPath()) {
      Layer* pLayer = pCanvas->GetLayerManager()->GetCurrentLayer();
      pCanvas->RepaintEditorFlameStroke(false, pEditor->GetPath(), pLayer ? pLayer->GetId() : -1);
    }
  }

  const bool iconMode = pCanvas->GetCore()->mIsDrawingBrushIcon;
  if (key == Qt::Key_Escape) {
    if (iconMode)
      pCanvas->NewBrushButtonCancel_clicked();
    else
      HandleEscape();
  }

  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && iconMode)
    pCanvas->NewBrushButtonSave_clicked();

  if (key == Qt::Key_BracketLeft || key == Qt::Key_Uacute)
    pCanvas->GetBrushManager()->DecreaseBrushSize();
  else if (key == Qt::Key_BracketRight || key == Qt::Key_ParenRight || key == Qt::Key_Adiaeresis)
    pCanvas->GetBrushManager()->IncreaseBrushSize();
}

void MainWindow::HandleEscape()
{
  if (isFullScreen())
    ToggleFullscreen();
  if (!menuBar()->isVisible())
    menuBar()->show();

  // Only a render that fills polygons (the high-resolution render, the SVG
  // export) is stopped; an ordinary re-render of the edited stroke goes on.
  StrokeRepaintThread* pThread = mpGLWidget->GetStrokeRepaintThread();
  BrushFlame* pFlame = mpGLWidget->GetBrushFlame();
  ParameterBool* pPolygons = pFlame->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS);
  pThread->mMutex.lock();
  if (!(pThread->IsRunning() && pPolygons && pPolygons->mValue)) {
    pThread->mMutex.unlock();
    return;
  }
  // Stopping waits for the worker, which needs the mutex to get there.
  pThread->mMutex.unlock();
  pThread->Stop();
  {
    mpGLWidget->ChangeLockCount(false);
    ScopedGuard unmute([this] { mpGLWidget->ChangeLockCount(true); });
    pPolygons->mValue = false;
    pPolygons->ProcessOnChange();
  }
  mpGLWidget->GetLayerManager()->RenderCurrentLayer();
}

void MainWindow::GetEventsReleaseFromGlWidget(QKeyEvent event)
{
  GLWidget* pCanvas = mpGLWidget;
  if (LeapMotionController* pLeap = pCanvas->GetLeapMotionController())
    if (pLeap->OnKeyRelease(&event))
      return;
  Editor* pEditor = pCanvas->GetEditor();
  const int key = event.key();

  if (key == Qt::Key_Space)
    pCanvas->SetPanMode(false);

  if (key == Qt::Key_Control && pEditor->GetPath() && pEditor->GetMod() == EditorMods::ADD_REMOVE_POINT &&
      IsEditOrSoftSelection(pCanvas->mEditorModToRestore) && pCanvas->mEditorModTemporary) {
    pEditor->SetMod(pCanvas->mEditorModToRestore);
    CheckEditorButton(pEditor, pCanvas->mEditorModToRestore);
    pCanvas->mEditorModTemporary = false;
  }

  if (key == Qt::Key_Control)
    if (ScalableImage* pPicture = pCanvas->GetScalableImage())
      if (BoundingBoxEditor* pBox = pPicture->GetBoxEditor())
        pBox->mModifier = false;
}
