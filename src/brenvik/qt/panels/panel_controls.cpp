/*
 * Implements the tools panel: tool switching, reactions to brush and layer changes, the stroke
 * editor's mode buttons, fill direction, undo, redo and zoom. PainterInitializationFinished binds
 * the panel to a core. It registers brush, layer, scale and palette listeners once per core, each
 * guarded by a QPointer, and on a later call it replays the core's current state instead.
 * SelectTool is the hub that buttons, menu slots and listeners all route through: it selects the
 * matching brush, starts a transform or picks an editor mode, then UpdateToolPage refreshes the
 * pages and SyncEditorWithCurrentLayer hands the editor the current stroke. Zoom requests and
 * stroke-parameter copies are posted to the core's loops rather than applied here, and
 * mInitialized gates the undo, redo and zoom slots.
 */
#include "panel_controls.h"

#include <QButtonGroup>
#include <QPushButton>

#include "app_resources.h"
#include "brush_fill.h"
#include "brush_flame.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_path.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "painter_interface.h"
#include "palette.h"
#include "qt_helpers.h"
#include "text_fit.h"
#include "ui_panel_controls.h"
#include "viewport.h"

namespace
{
// Null when there is no core, no layer manager, or a current layer that is not a LayerEditable.
// Callers use it both as the stroke source and as the vector-layer test.
LayerEditable* CurrentEditableLayer(PainterQtInterface* pPainter)
{
  if (!pPainter || !pPainter->GetLayerManager())
    return nullptr;
  return dynamic_cast<LayerEditable*>(pPainter->GetLayerManager()->GetCurrentLayer());
}

// Any current layer, of any type; null without a core or a layer manager.
Layer* CurrentLayer(PainterQtInterface* pPainter)
{
  return pPainter && pPainter->GetLayerManager() ? pPainter->GetLayerManager()->GetCurrentLayer() : nullptr;
}
} // namespace

PanelControls::PanelControls(QWidget* pParent) : QWidget(pParent), ui(std::make_unique<Ui_PanelControls>())
{
  mTool = TOOL_BRUSH;
  mPreviousTool = TOOL_BRUSH;
  InitAppResources(); // the form's icons
  ui->setupUi(this);
  // Taller than a small window: the dock cuts the panel at the bottom
  // rather than the panel holding the window's height up.
  QSizePolicy policy = sizePolicy();
  policy.setVerticalPolicy(QSizePolicy::Ignored);
  setSizePolicy(policy);

  // The item index is written straight into the pen's blending enum by
  // on_comboboxBrushSimpleBlending_currentIndexChanged, so the order of these three items must
  // follow that enum's values.
  ui->comboboxBrushSimpleBlending->clear();
  ui->comboboxBrushSimpleBlending->insertItem(0, tr("Normal"));
  ui->comboboxBrushSimpleBlending->insertItem(1, tr("Lighten"));
  ui->comboboxBrushSimpleBlending->insertItem(2, tr("Darken"));

  // The public button pointers alias the form's widgets. IsToolBlockedOnLayer, the enable and
  // disable helpers and EditorButton all go through them.
  buttonBrush = ui->buttonBrush;
  buttonBrushSimple = ui->buttonBrushSimple;
  buttonEraser = ui->buttonEraser;
  buttonFillLayer = ui->buttonFillLayer;
  buttonTransform = ui->buttonTransform;
  buttonEditVector = ui->buttonEditVector;
  buttonEditorPaint = ui->buttonEditorPaint;
  buttonEditorEdit = ui->buttonEditorEdit;
  buttonEditorSoftSelection = ui->buttonEditorSoftSelection;
  buttonEditorAddRemovePoint = ui->buttonEditorAddRemovePoint;
  buttonEditorScaleRotate = ui->buttonEditorScaleRotate;
  buttonEditorDrawStart = ui->buttonEditorDrawStart;

  // The buttons select through their pressed() slots; the group only keeps
  // one of them checked. Its ids are the tool numbers.
  mToolButtonGroup = new QButtonGroup(this);
  mToolButtonGroup->setExclusive(true);
  // The ids equal the Tool values, so UpdateToolPage can check the current tool's button with
  // button(mTool).
  mToolButtonGroup->addButton(buttonBrush, TOOL_BRUSH);
  mToolButtonGroup->addButton(buttonEraser, TOOL_ERASER);
  mToolButtonGroup->addButton(buttonBrushSimple, TOOL_BRUSH_SIMPLE);
  mToolButtonGroup->addButton(buttonFillLayer, TOOL_FILL);
  mToolButtonGroup->addButton(buttonTransform, TOOL_TRANSFORM);
  mToolButtonGroup->addButton(buttonEditVector, TOOL_EDIT_VECTOR);

  // These buttons only keep one follow mode shown as checked. The mode itself is set by their
  // pressed() slots, and the follow-mode listener checks the matching button again.
  auto* pFollowGroup = new QButtonGroup(this);
  pFollowGroup->setExclusive(true);
  for (QPushButton* pButton : {ui->buttonFlame, ui->buttonFollow, ui->buttonRibbon})
    pFollowGroup->addButton(pButton);

  // Each editor button's id is its editor mode; the buttons act through
  // their clicked() slots.
  mEditorButtonGroup = new QButtonGroup(this);
  mEditorButtonGroup->setExclusive(true);
  for (int mode : {0, 2, 3, 4, 5, 6})
    mEditorButtonGroup->addButton(EditorButton(mode), mode);

  // Switching direction fires both toggled slots, and they agree: unchecking vertical and checking
  // horizontal each set mHorizontal to true.
  auto* pFillGroup = new QButtonGroup(this);
  pFillGroup->setExclusive(true);
  pFillGroup->addButton(ui->buttonFillVertical);
  pFillGroup->addButton(ui->buttonFillHorizontal);

  // Stays false until PainterInitializationFinished has bound a core; undo, redo, zoom and the row
  // slots ignore input until then.
  mInitialized = false;
  ui->frameEraser->hide();
  ui->frameBrushSimple->hide();
  ui->frameFill->hide();
  ui->frameEditVector->show();
  // Stays hidden; PrintFrameRate only sets its text.
  ui->labelFps->hide();
  // The form's sizes fit one platform's font; texts in another font grow.
  GrowToText(this);
}

PanelControls::~PanelControls() = default;

// Maps an editor mode to its button. Modes without a button give null, which SetEditorButtonsByMod
// tolerates.
QPushButton* PanelControls::EditorButton(int mode) const
{
  switch (mode) {
  case EditorMods::PAINT: return buttonEditorPaint;
  case EditorMods::EDIT: return buttonEditorEdit;
  case EditorMods::SOFT_SELECTION: return buttonEditorSoftSelection;
  case EditorMods::ADD_REMOVE_POINT: return buttonEditorAddRemovePoint;
  case EditorMods::SCALE_ROTATE: return buttonEditorScaleRotate;
  case EditorMods::DRAW_START: return buttonEditorDrawStart;
  default: return nullptr;
  }
}

void PanelControls::PainterInitializationFinished()
{
  // Cleared first so that slots fired while the rows are rebound write nothing back to the
  // parameters; WriteRow and the combo slots test it.
  mInitialized = false;
  // Rebuilt by BindBrushParameters below.
  mParametersPtrMap.Clear();
  if (!mPainter)
    return;
  // The core keeps every listener for its whole life: a second binding to
  // the same core only brings the controls back in line.
  const bool addListeners = mListenersOn != mPainter;
  // Remembering the core means a later call with the same core skips registration, while a
  // different core gets fresh listeners.
  mListenersOn = mPainter;
  // Captured by every listener: each callback checks that the panel still exists before touching
  // it.
  const QPointer<PanelControls> self(this);

  if (BrushManager* pBrushes = mPainter->GetBrushManager()) {
    if (addListeners)
      pBrushes->AddBrushChangedCallback(
        [self](BrushId::Enum id) {
          if (self)
            self->OnBrushChanged(id);
        },
        true);
    else
      OnBrushChanged(pBrushes->GetCurrentBrushId());
  }

  if (LayerManager* pLayers = mPainter->GetLayerManager()) {
    if (addListeners)
      pLayers->AddOnCurrentLayerChanged(
        [self](int position) {
          if (self)
            self->OnCurrentLayerChanged(position);
        },
        false);
    // Called directly in both cases when a layer is current, so the button states and the editor's
    // stroke match the current layer now.
    if (pLayers->GetCurrentLayer())
      OnCurrentLayerChanged(pLayers->GetCurrentLayerPosition());
  }

  if (Viewport* pViewport = mPainter->GetViewport()) {
    // Slider positions are indices into the viewport's scale table, from 0 to size minus 1; a
    // table of 12 scales, for example, gives positions 0 to 11.
    ui->sliderZoom->setMaximum(static_cast<int>(pViewport->GetScaleVector().size()) - 1);
    // Index 0, the largest magnification, at the right end.
    ui->sliderZoom->setInvertedAppearance(true);
    ui->sliderZoom->setInvertedControls(true);
    if (addListeners)
      pViewport->AddScaleChangedCallback(
        [self](float scale) {
          if (self)
            self->OnScaleChanged(scale);
        },
        true);
    else
      OnScaleChanged(pViewport->GetScale());
  }

  // The rows are bound while mInitialized is still false, so the values shown during binding are
  // not written back.
  BindBrushParameters(addListeners);

  if (BrushFill* pFill = mPainter->GetBrushFill()) {
    // One of the two exclusive fill buttons is checked to match the core; the toggled slots then
    // write the same value back.
    if (pFill->mHorizontal)
      ui->buttonFillHorizontal->setChecked(true);
    else
      ui->buttonFillVertical->setChecked(true);
  }

  if (Palette* pPalette = mPainter->GetPalette()) {
    ParameterBool* pUseGradient = pPalette->GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT);
    // Enables the fill page only while the palette uses a gradient. Changes arriving off the GUI
    // thread are not shown until the next binding runs this again.
    auto showFill = [self](ParameterBool* p) {
      if (self && IsGuiThread())
        self->ui->frameFill->setEnabled(p->mValue);
    };
    if (addListeners)
      pUseGradient->mOnChangeCallbacksTyped.Add(showFill);
    showFill(pUseGradient);
  }

  // Set only once every control reflects the core; after that the editor receives the panel as its
  // tools panel.
  mInitialized = true;
  if (Editor* pEditor = mPainter->GetEditor())
    pEditor->SetToolsPanel(this);
}

// Keeps the tool row in line with the core's current brush. The flame brush leaves the edit tool
// in place, because that tool paints with the flame brush too. UpdateToolPage also runs at the
// end, since SelectTool returns early when the tool is already current.
void PanelControls::OnBrushChanged(int brushId)
{
  switch (brushId) {
  case BrushId::ERASER: SelectTool(TOOL_ERASER); break;
  case BrushId::FLAME:
    if (mTool == TOOL_EDIT_VECTOR)
      UpdateToolPage();
    else
      SelectTool(TOOL_BRUSH);
    break;
  case BrushId::FILL: SelectTool(TOOL_FILL); break;
  case BrushId::SIMPLE: SelectTool(TOOL_BRUSH_SIMPLE); break;
  // Other ids, such as NONE while editing on a bitmap layer, leave the tool unchanged.
  default: break;
  }
  UpdateToolPage();
}

void PanelControls::OnCurrentLayerChanged(int)
{
  const bool editable = CurrentEditableLayer(mPainter) != nullptr;
  // On a vector layer the bitmap-only tools are disabled, and in edit mode the live brush takes
  // the stroke's parameters. On any other layer those tools are enabled again.
  if (editable) {
    DisableEraserAndFillButtons();
    if (mTool == TOOL_EDIT_VECTOR)
      CopyCurrentVectorLayerParamsToPainter();
    ShowVectorStrokeParametersDiff();
  } else {
    EnableEraserAndFillButtons();
  }
  buttonEditVector->setEnabled(editable);
  // With the edit tool on a non-vector layer every brush is deselected so nothing is painted; back
  // on a vector layer the flame brush returns.
  if (mTool == TOOL_EDIT_VECTOR)
    if (BrushManager* pBrushes = mPainter ? mPainter->GetBrushManager() : nullptr)
      pBrushes->SelectBrush(editable ? BrushId::FLAME : BrushId::NONE);
  UpdateToolPage();
  // Needed after every layer change, or the editor would keep the previous layer's stroke.
  SyncEditorWithCurrentLayer();
}

void PanelControls::OnScaleChanged(float scale)
{
  Viewport* pViewport = mPainter ? mPainter->GetViewport() : nullptr;
  // The slider's own slot then finds the viewport at that step and posts
  // nothing.
  if (pViewport && pViewport->GetScaleVectorPos() != ui->sliderZoom->value())
    ui->sliderZoom->setValue(pViewport->GetScaleVectorPos());
  // The reset button shows the scale as a percentage; a scale of 1.5, for example, shows 150%.
  ui->buttonZoomReset->setText(QStringLiteral("%1%").arg(qRound(scale * 100.0f)));
}

// Runs from the flame brush's start-drawing callback. Only on a vector layer with the editor idle
// does drawing switch the tool to the brush. The highlight refresh is posted to the core's main
// loop and checks that the panel still exists when it runs.
void PanelControls::OnFlameStartDrawing()
{
  Editor* pEditor = mPainter ? mPainter->GetEditor() : nullptr;
  if (!CurrentEditableLayer(mPainter) || !pEditor || pEditor->GetMod() != EditorMods::IDLE)
    return;
  SelectTool(TOOL_BRUSH);
  const QPointer<PanelControls> self(this);
  mPainter->AddMainLoopEvent(
    [self] {
      if (self)
        self->ShowVectorStrokeParametersDiff();
    },
    false);
}

void PanelControls::SyncEditorWithCurrentLayer()
{
  Editor* pEditor = mPainter ? mPainter->GetEditor() : nullptr;
  if (!pEditor)
    return;
  // Without this no stroke on an editable layer would ever be recorded.
  if (LayerEditable* pLayer = CurrentEditableLayer(mPainter))
    pEditor->SetPath(pLayer->GetEditorPath(), pLayer->GetStrokeBoxEditor(), pLayer->GetStartStateBoxEditor());
  else
    pEditor->SetPath(nullptr, nullptr, nullptr);
}

void PanelControls::UpdateToolPage()
{
  // The group's ids are the tool values; its exclusivity unchecks the previous tool's button.
  if (QAbstractButton* pButton = mToolButtonGroup->button(mTool))
    pButton->setChecked(true);
  ui->frameEraser->setVisible(mTool == TOOL_ERASER);
  ui->frameBrushSimple->setVisible(mTool == TOOL_BRUSH_SIMPLE);
  // The edit tool shows the flame page as well, because stroke edits use the flame brush's
  // parameters.
  ui->frameBrush->setVisible(mTool == TOOL_BRUSH || mTool == TOOL_EDIT_VECTOR);
  ui->frameFill->setVisible(mTool == TOOL_FILL);
  ui->frameEditVector->setVisible(mTool == TOOL_EDIT_VECTOR);

  const bool editable = CurrentEditableLayer(mPainter) != nullptr;
  // In edit mode both pages are usable only on a vector layer; every other tool leaves the brush
  // page enabled.
  if (mTool == TOOL_EDIT_VECTOR) {
    ui->frameEditVector->setEnabled(editable);
    ui->frameBrush->setEnabled(editable);
  } else {
    ui->frameBrush->setEnabled(true);
  }

  Editor* pEditor = mPainter ? mPainter->GetEditor() : nullptr;
  // Leaving the edit tool on a vector layer drops the editor back to idle and clears its mode
  // buttons.
  if (editable && mTool != TOOL_EDIT_VECTOR && pEditor && pEditor->GetMod() != EditorMods::IDLE) {
    SetEditorMod(EditorMods::IDLE);
    SetEditorButtonsByMod(EditorMods::IDLE);
  }
}

bool PanelControls::IsToolBlockedOnLayer()
{
  // With no current layer, no tool is blocked.
  Layer* pLayer = CurrentLayer(mPainter);
  if (!pLayer)
    return false;
  if (pLayer->GetType() == LayerType::EDITABLE) {
    for (QPushButton* pButton : {buttonEraser, buttonBrushSimple, buttonFillLayer, buttonTransform})
      if (!pButton->isEnabled() && pButton->isChecked())
        return true;
    return false;
  }
  return buttonEditVector->isChecked();
}

// The bitmap-only tools: eraser, simple pen, fill and transform.
void PanelControls::DisableEraserAndFillButtons()
{
  for (QPushButton* pButton : {buttonEraser, buttonBrushSimple, buttonFillLayer, buttonTransform})
    pButton->setEnabled(false);
}

void PanelControls::EnableEraserAndFillButtons()
{
  for (QPushButton* pButton : {buttonEraser, buttonBrushSimple, buttonFillLayer, buttonTransform})
    pButton->setEnabled(true);
}

void PanelControls::SetEditorButtonsByMod(EditorMods::Enum mode)
{
  if (QPushButton* pButton = EditorButton(mode))
    pButton->setChecked(true);
}

void PanelControls::SetEditorButtonsToNone()
{
  // An exclusive group never lets its last checked button go.
  mEditorButtonGroup->setExclusive(false);
  for (int mode : {0, 2, 3, 4, 5, 6})
    EditorButton(mode)->setChecked(false);
  mEditorButtonGroup->setExclusive(true);
}

void PanelControls::SetEditorMod(EditorMods::Enum mode)
{
  Editor* pEditor = mPainter ? mPainter->GetEditor() : nullptr;
  // Returns early when no stroke is loaded or the mode is already current, so repeated clicks do
  // nothing.
  if (!pEditor || !pEditor->GetPath() || pEditor->GetMod() == mode)
    return;
  pEditor->SetMod(mode);
  pEditor->OnModeChanged();
  // Scale-rotate and draw-start begin with no active point, and idle also unchecks every mode
  // button.
  if (mode == EditorMods::SCALE_ROTATE || mode == EditorMods::DRAW_START)
    pEditor->SetActivePointIndex(-1);
  else if (mode == EditorMods::IDLE)
    SetEditorButtonsToNone();
  // Each real mode change reloads the live brush from the stroke's stored parameters.
  CopyCurrentVectorLayerParamsToPainter();
}

void PanelControls::ChooseEditorMode(EditorMods::Enum mode)
{
  SetEditorButtonsByMod(mode);
  SetEditorMod(mode);
  if (Editor* pEditor = mPainter ? mPainter->GetEditor() : nullptr)
    pEditor->mPressOffStroke = false;
}

void PanelControls::on_buttonEditorPaint_clicked() { ChooseEditorMode(EditorMods::PAINT); }

void PanelControls::on_buttonEditorEdit_clicked() { ChooseEditorMode(EditorMods::EDIT); }

void PanelControls::on_buttonEditorSoftSelection_clicked() { ChooseEditorMode(EditorMods::SOFT_SELECTION); }

void PanelControls::on_buttonEditorAddRemovePoint_clicked() { ChooseEditorMode(EditorMods::ADD_REMOVE_POINT); }

void PanelControls::on_buttonEditorScaleRotate_clicked() { ChooseEditorMode(EditorMods::SCALE_ROTATE); }

void PanelControls::on_buttonEditorDrawStart_clicked() { ChooseEditorMode(EditorMods::DRAW_START); }

void PanelControls::CopyCurrentVectorLayerParamsToPainter()
{
  if (!mPainter)
    return;
  // The event captures only the core, not the panel. It reads the current layer when it runs, not
  // when it was posted.
  PainterQtInterface* pPainter = mPainter;
  mPainter->AddMainLoopEvent(
    [pPainter] {
      LayerEditable* pLayer = CurrentEditableLayer(pPainter);
      if (!pLayer)
        return;
      EditorPath const* pPath = pLayer->GetEditorPath();
      // Muted inside: the stroke does not take its own parameters back.
      if (!pPath->mPoints.empty())
        pPath->mPaintParams.ApplyToPainter(*pPainter);
      pPainter->SetPaintParamsOldSnap(pPath->mPaintParams);
    },
    true);
}

void PanelControls::PrintFrameRate(float fps)
{
  // Shows one decimal; 59.94, for example, shows "FPS: 59.9".
  ui->labelFps->setText(QStringLiteral("FPS: ") + QString::number(static_cast<double>(fps), 'f', 1));
}

void PanelControls::BrushParametersChanged()
{
  if (!mPainter || !mPainter->IsArtworkInitialized())
    return;
  Layer* pLayer = CurrentLayer(mPainter);
  if (!pLayer)
    return;
  // After a preset, a bitmap layer switches to the brush, and a vector layer switches to the edit
  // tool unless the brush is already chosen. Other layer types keep their tool.
  if (pLayer->GetType() == LayerType::BITMAP) {
    if (mTool != TOOL_BRUSH)
      SelectTool(TOOL_BRUSH);
  } else if (pLayer->GetType() == LayerType::EDITABLE) {
    if (mTool != TOOL_BRUSH && mTool != TOOL_EDIT_VECTOR)
      SelectTool(TOOL_EDIT_VECTOR);
  }
}

void PanelControls::DrawingBrushIconModeChanged(bool isDrawingIcon)
{
  // While the canvas draws a brush icon, the zoom controls and the flame page are locked.
  for (QWidget* pWidget : std::initializer_list<QWidget*>{ui->buttonZoomIn, ui->buttonZoomOut, ui->buttonZoomReset,
                                                          ui->sliderZoom, ui->frameBrush})
    pWidget->setDisabled(isDrawingIcon);
}

void PanelControls::OnScalableImagePlacedOrCanceled()
{
  // Returns only if transform is still current; a tool chosen in the meantime is kept.
  if (mTool == TOOL_TRANSFORM)
    SelectTool(mPreviousTool);
}

void PanelControls::OnScalableImageStarted() { SelectTool(TOOL_TRANSFORM); }

void PanelControls::SelectBrush() { SelectTool(TOOL_BRUSH); }

void PanelControls::SelectEraser() { SelectTool(TOOL_ERASER); }

void PanelControls::SelectSimpleBrush() { SelectTool(TOOL_BRUSH_SIMPLE); }

void PanelControls::SelectFill() { SelectTool(TOOL_FILL); }

void PanelControls::SelectTransform()
{
  if (buttonTransform->isEnabled())
    SelectTool(TOOL_TRANSFORM);
}

// Uses pressed rather than clicked, so the tool switches on mouse-down.
void PanelControls::on_buttonEraser_pressed() { SelectEraser(); }

void PanelControls::on_buttonBrushSimple_pressed() { SelectSimpleBrush(); }

void PanelControls::on_buttonBrush_pressed() { SelectBrush(); }

void PanelControls::on_buttonFillLayer_pressed() { SelectFill(); }

void PanelControls::on_buttonTransform_pressed() { SelectTransform(); }

void PanelControls::on_buttonEditVector_pressed() { SelectTool(TOOL_EDIT_VECTOR); }

void PanelControls::SelectTool(int tool)
{
  // Values outside the Tool range, such as 6 or -1, are ignored.
  if (tool < TOOL_BRUSH || tool > TOOL_EDIT_VECTOR)
    return;
  // The transform on a vector layer keeps the tool chosen after the editor
  // left the stroke's box: choosing it again brings the box back.
  auto startTransform = [this] {
    mPainter->StartMovingLayer();
    Editor* pEditor = mPainter->GetEditor();
    if (pEditor && pEditor->GetPath() && pEditor->GetMod() == EditorMods::SCALE_ROTATE)
      SetEditorButtonsByMod(EditorMods::SCALE_ROTATE);
  };
  // Choosing the current tool again does nothing, except for transform with no placement under
  // way, which starts one.
  if (tool == mTool) {
    if (tool == TOOL_TRANSFORM && mPainter && !mPainter->GetScalableImage())
      startTransform();
    return;
  }
  if (mTool == TOOL_TRANSFORM && mPainter && mPainter->GetScalableImage()) {
    // Cancelling may call OnScalableImagePlacedOrCanceled, which re-enters SelectTool with
    // mPreviousTool.
    mPainter->CancelScalableImage();
    // The end of the placement may have changed the tool already.
    if (tool == mTool)
      return;
  }
  // Updated only on a real change, so the end of a placement returns to the tool used before
  // transform.
  mPreviousTool = mTool;
  mTool = tool;
  if (mPainter) {
    // Indexed by tool values 0 to 3, in the Tool enum's order: brush gives FLAME, simple gives
    // SIMPLE, eraser gives ERASER and fill gives FILL.
    static constexpr BrushId::Enum kBrushes[] = {BrushId::FLAME, BrushId::SIMPLE, BrushId::ERASER, BrushId::FILL};
    if (tool <= TOOL_FILL) {
      if (BrushManager* pBrushes = mPainter->GetBrushManager())
        pBrushes->SelectBrush(kBrushes[tool]);
    } else if (tool == TOOL_TRANSFORM) {
      if (!mPainter->GetScalableImage())
        startTransform();
    } else {
      // For the edit tool, a stroke with points starts in soft-selection mode, while a missing or
      // empty stroke starts in paint mode.
      Editor* pEditor = mPainter->GetEditor();
      if (pEditor && pEditor->GetPath() && !pEditor->GetPath()->mPoints.empty())
        on_buttonEditorSoftSelection_clicked();
      else
        on_buttonEditorPaint_clicked();
    }
  }
  if (tool == TOOL_BRUSH)
    ui->frameBrush->setEnabled(true);
  UpdateToolPage();
  SyncEditorWithCurrentLayer();
}

void PanelControls::on_buttonFillVertical_toggled(bool checked)
{
  if (BrushFill* pFill = mPainter ? mPainter->GetBrushFill() : nullptr)
    pFill->mHorizontal = !checked;
}

void PanelControls::on_buttonFillHorizontal_toggled(bool checked)
{
  if (BrushFill* pFill = mPainter ? mPainter->GetBrushFill() : nullptr)
    pFill->mHorizontal = checked;
}

void PanelControls::on_buttonUndo_clicked()
{
  // mInitialized becomes true only after a binding with a core, so mPainter is not dereferenced
  // before that.
  if (mInitialized)
    mPainter->Undo();
}

void PanelControls::on_buttonRedo_clicked()
{
  if (mInitialized)
    mPainter->Redo();
}

template <typename F>
void PanelControls::PostViewportRequest(F request)
{
  if (!mInitialized)
    return;
  Viewport* pViewport = mPainter->GetViewport();
  if (!pViewport)
    return;
  // The viewport lives as long as the core that runs the queue.
  mPainter->AddPreLoopEvent([pViewport, request] { request(*pViewport); }, true);
}

void PanelControls::on_buttonZoomIn_clicked()
{
  PostViewportRequest([](Viewport& viewport) { viewport.ZoomIn(); });
}

void PanelControls::on_buttonZoomOut_clicked()
{
  PostViewportRequest([](Viewport& viewport) { viewport.ZoomOut(); });
}

void PanelControls::on_buttonZoomReset_clicked()
{
  // Reset means scale 1, which the button shows as 100%.
  PostViewportRequest([](Viewport& viewport) { viewport.SetScale(1.0f); });
}

void PanelControls::on_sliderZoom_valueChanged(int val)
{
  Viewport* pViewport = mInitialized ? mPainter->GetViewport() : nullptr;
  // The scale listener sets the slider to the step the view is at already.
  if (!pViewport || pViewport->GetScaleVectorPos() == val)
    return;
  PostViewportRequest([val](Viewport& viewport) {
    // Checked again in the tick, because another request may have moved the view since this one
    // was posted.
    if (viewport.GetScaleVectorPos() != val)
      viewport.SetScaleVectorPos(val);
  });
}
