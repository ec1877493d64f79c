#include "panel_controls.h"

#include "brush_manager.h"
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor.h"
#include "editor_path.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "painter_interface.h"

namespace
{
QPushButton* MakeButton(QWidget* pParent, char const* name, QString const& tip, int size)
{
  auto* pButton = new QPushButton(pParent);
  pButton->setObjectName(QString::fromLatin1(name));
  pButton->setToolTip(tip);
  pButton->setCheckable(true);
  pButton->setMinimumSize(size, size == 32 ? 32 : size);
  return pButton;
}

LayerEditable* CurrentEditableLayer(PainterQtInterface* pPainter)
{
  if (!pPainter || !pPainter->GetLayerManager())
    return nullptr;
  return dynamic_cast<LayerEditable*>(pPainter->GetLayerManager()->GetCurrentLayer());
}
} // namespace

PanelControls::PanelControls(QWidget* pParent) : QWidget(pParent)
{
  setObjectName(QStringLiteral("PanelControls"));
  setMinimumWidth(220);
  BuildToolButtons();
}

PanelControls::~PanelControls() = default;

void PanelControls::BuildToolButtons()
{
  auto* pLayout = new QVBoxLayout(this);
  pLayout->setSpacing(4);
  pLayout->setContentsMargins(5, 5, 5, 5);

  auto* pTools = new QHBoxLayout();
  pTools->setSpacing(3);
  buttonBrush = MakeButton(this, "buttonBrush", tr("Brush (Q)"), 32);
  buttonBrushSimple = MakeButton(this, "buttonBrushSimple", tr("Pen (A)"), 32);
  buttonEraser = MakeButton(this, "buttonEraser", tr("Eraser (E)"), 32);
  buttonFillLayer = MakeButton(this, "buttonFillLayer", tr("Fill (F)"), 32);
  buttonTransform = MakeButton(this, "buttonTransform", tr("Transform (T)"), 32);
  buttonEditVector = MakeButton(this, "buttonEditVector", tr("Edit Vector Layer (V)"), 32);
  buttonEditVector->setStatusTip(tr("Edit Vector Layer (V)"));
  mToolButtonGroup = new QButtonGroup(this);
  mToolButtonGroup->setExclusive(true);
  int tool = TOOL_BRUSH;
  for (QPushButton* pButton :
       {buttonBrush, buttonBrushSimple, buttonEraser, buttonFillLayer, buttonTransform, buttonEditVector}) {
    pTools->addWidget(pButton);
    mToolButtonGroup->addButton(pButton, tool++);
  }
  connect(mToolButtonGroup, &QButtonGroup::idClicked, this, &PanelControls::SelectTool);
  buttonBrush->setChecked(true);
  pLayout->addLayout(pTools);

  auto* pEditor = new QHBoxLayout();
  pEditor->setSpacing(3);
  buttonEditorPaint = MakeButton(this, "buttonEditorPaint", tr("Paint Tool (1)"), 24);
  buttonEditorEdit = MakeButton(this, "buttonEditorEdit", tr("Edit Tool (2)"), 24);
  buttonEditorSoftSelection = MakeButton(this, "buttonEditorSoftSelection", tr("Group Edit Tool (3)"), 24);
  buttonEditorAddRemovePoint = MakeButton(this, "buttonEditorAddRemovePoint", tr("Add & Remove Tool (4)"), 24);
  buttonEditorScaleRotate = MakeButton(this, "buttonEditorScaleRotate", tr("Curve Transform (5)"), 24);
  buttonEditorDrawStart = MakeButton(this, "buttonEditorDrawStart", tr("Init Curve Transform (6)"), 24);
  mEditorButtonGroup = new QButtonGroup(this);
  mEditorButtonGroup->setExclusive(true);
  // Each button's id is its editor mode.
  for (int mode : {0, 2, 3, 4, 5, 6}) {
    pEditor->addWidget(EditorButton(mode));
    mEditorButtonGroup->addButton(EditorButton(mode), mode);
  }
  buttonEditorPaint->setChecked(true);
  connect(mEditorButtonGroup, &QButtonGroup::idClicked, this,
          [this](int mode) { ChooseEditorMode(static_cast<EditorMods::Enum>(mode)); });
  pLayout->addLayout(pEditor);
  pLayout->addStretch(1);
}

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
  mInitialized = false;
  LayerManager* pLayers = mPainter ? mPainter->GetLayerManager() : nullptr;
  if (pLayers) {
    pLayers->AddOnCurrentLayerChanged([this](int position) { OnCurrentLayerChanged(position); }, false);
    if (pLayers->GetCurrentLayer())
      OnCurrentLayerChanged(pLayers->GetCurrentLayerPosition());
  }
  mInitialized = true;
  if (Editor* pEditor = mPainter ? mPainter->GetEditor() : nullptr)
    pEditor->SetToolsPanel(this);
}

void PanelControls::OnCurrentLayerChanged(int)
{
  const bool editable = CurrentEditableLayer(mPainter) != nullptr;
  if (editable)
    DisableEraserAndFillButtons();
  else
    EnableEraserAndFillButtons();
  buttonEditVector->setEnabled(editable);
  SyncEditorWithCurrentLayer();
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

bool PanelControls::IsToolBlockedOnLayer()
{
  Layer* pLayer = mPainter && mPainter->GetLayerManager() ? mPainter->GetLayerManager()->GetCurrentLayer() : nullptr;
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
  if (!pEditor || !pEditor->GetPath() || pEditor->GetMod() == mode)
    return;
  pEditor->SetMod(mode);
  pEditor->OnModeChanged();
  if (mode == EditorMods::SCALE_ROTATE || mode == EditorMods::DRAW_START)
    pEditor->SetActivePointIndex(-1);
  else if (mode == EditorMods::IDLE)
    SetEditorButtonsToNone();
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
  mPainter->AddMainLoopEvent(
    [this] {
      LayerEditable* pLayer = CurrentEditableLayer(mPainter);
      if (!pLayer)
        return;
      EditorPath const* pPath = pLayer->GetEditorPath();
      // Muted inside: the stroke does not take its own parameters back.
      if (!pPath->mPoints.empty())
        pPath->mPaintParams.ApplyToPainter(*mPainter);
      mPainter->SetPaintParamsOldSnap(pPath->mPaintParams);
    },
    true);
}

void PanelControls::PrintFrameRate(float) {}

void PanelControls::BrushParametersChanged() {}

void PanelControls::DrawingBrushIconModeChanged(bool) {}

void PanelControls::OnScalableImagePlacedOrCanceled()
{
  if (mTool == TOOL_TRANSFORM)
    SelectTool(mPreviousTool);
}

void PanelControls::OnScalableImageStarted()
{
  SelectTool(TOOL_TRANSFORM);
}

void PanelControls::SelectTool(int tool)
{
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
  if (tool == mTool) {
    if (tool == TOOL_TRANSFORM && mPainter && !mPainter->GetScalableImage())
      startTransform();
    return;
  }
  if (mTool == TOOL_TRANSFORM && mPainter && mPainter->GetScalableImage()) {
    mPainter->CancelScalableImage();
    // The end of the placement may have changed the tool already.
    if (tool == mTool)
      return;
  }
  mPreviousTool = mTool;
  mTool = tool;
  if (QAbstractButton* pButton = mToolButtonGroup->button(tool))
    pButton->setChecked(true);
  if (!mPainter)
    return;
  static constexpr BrushId::Enum kBrushes[] = {BrushId::FLAME, BrushId::SIMPLE, BrushId::ERASER, BrushId::FILL};
  if (tool <= TOOL_FILL) {
    if (BrushManager* pBrushes = mPainter->GetBrushManager())
      pBrushes->SelectBrush(kBrushes[tool]);
  } else if (tool == TOOL_TRANSFORM && !mPainter->GetScalableImage()) {
    startTransform();
  }
}
