/*
 * Drives the layers panel's controls from and into the painting core's layer manager and layers
 * model. SetPainter hands the model to the list and gives it a fresh selection model.
 * PainterInitializationFinished then sets the opacity range and registers the manager's listeners,
 * which move the controls under signal blockers so that showing a value writes nothing back. User
 * edits go the other way: opacity and blend mode changes are written into the layers' parameters
 * and recorded as undo actions through the layers model, and background colour edits go to the
 * manager. While the stroke repaint thread runs, the list's selection is locked.
 */
#include "panel_layers.h"

#include <algorithm>
#include <cmath>

#include <QPointer>
#include <QSignalBlocker>

#include "action_layer_parameters_change.h"
#include "actions.h"
#include "app_resources.h"
#include "color_mix_mode.h"
#include "color_picker_hook.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "layers_view.h"
#include "painter_interface.h"
#include "parameter.h"
#include "slider_spinbox.h"
#include "stroke_repaint_thread.h"
#include "text_fit.h"
#include "ui_panel_layers.h"

namespace {

// The combo box's order: the modes grouped by what they do, not by value.
struct BlendModeItem
{
  ColorMixMode::Enum mode;
  char const* text;
};

// Each entry's place in this array becomes its combo index in the constructor, so Multiply is
// index 2 whatever its enum value is.
const BlendModeItem kBlendModeItems[] = {
  {ColorMixMode::NORMAL, "Normal"},
  {ColorMixMode::DARKEN, "Darken"},
  {ColorMixMode::MULTIPLY, "Multiply"},
  {ColorMixMode::COLOR_BURN, "Color Burn"},
  {ColorMixMode::LINEAR_BURN, "Linear Burn"},
  {ColorMixMode::LIGHTEN, "Lighten"},
  {ColorMixMode::SCREEN, "Screen"},
  {ColorMixMode::COLOR_DODGE, "Color Dodge"},
  {ColorMixMode::ADDITIVE, "Linear Dodge"},
  {ColorMixMode::OVERLAY, "Overlay"},
  {ColorMixMode::SOFT_LIGHT, "Soft Light"},
  {ColorMixMode::HARD_LIGHT, "Hard Light"},
  {ColorMixMode::VIVID_LIGHT, "Vivid Light"},
  {ColorMixMode::LINEAR_LIGHT, "Linear Light"},
  {ColorMixMode::PIN_LIGHT, "Pin Light"},
  {ColorMixMode::HARD_MIX, "Hard Mix"},
  {ColorMixMode::DIFFERENCE, "Difference"},
  {ColorMixMode::EXCLUSION, "Exclusion"},
  {ColorMixMode::SUBTRACTIVE, "Subtract"},
  {ColorMixMode::HUE, "Hue"},
  {ColorMixMode::SATURATION, "Saturation"},
  {ColorMixMode::COLOR, "Color"},
  {ColorMixMode::LUMINOSITY, "Luminosity"},
};

// Bitmap and vector layers carry the parameters the panel edits.
LayerBitmap* AsBitmap(Layer* pLayer) { return dynamic_cast<LayerBitmap*>(pLayer); }

}  // namespace

PanelLayers::PanelLayers(QWidget* pParent) : QWidget(pParent), ui(new Ui_PanelLayers)
{
  InitAppResources(); // the form's icons
  ui->setupUi(this);
  mLayersView = ui->tableView;

  ui->comboboxBlending->clear();
  // Clearing first means indexes count from 0 and follow the array exactly. Both hashes are filled
  // in the same loop, so they stay inverse to each other.
  for (BlendModeItem const& item : kBlendModeItems) {
    const int index = ui->comboboxBlending->count();
    mBlendModeToIndex.insert(static_cast<int>(item.mode), index);
    mIndexToBlendMode.insert(index, static_cast<int>(item.mode));
    ui->comboboxBlending->insertItem(index, QString::fromLatin1(item.text));
  }

  ui->buttonExportToPhotoshop->hide();
  ui->frameBgColor->hide();
  ui->buttonImportImage->hide();
  ui->buttonBlendToLayerBelow->hide();
  setMinimumHeight(150);
  // The form's sizes fit one platform's font; texts in another font grow.
  GrowToText(this);
}

PanelLayers::~PanelLayers()
{
  delete ui;
}

LayerManager* PanelLayers::Manager() const
{
  return mPainter ? mPainter->GetLayerManager() : nullptr;
}

void PanelLayers::SetPainter(PainterQtInterface* pPainter)
{
  mPainter = pPainter;
  LayersModel* pModel = pPainter ? pPainter->GetLayersModel() : nullptr;
  mLayersView->SetLayersModel(pModel);
  // The view keeps the old selection model until it has the new one.
  LayersSelectionModel* pOld = mSelectionModel.data();
  mSelectionModel = pModel ? new LayersSelectionModel(pModel) : nullptr;
  if (mSelectionModel)
    mLayersView->setSelectionModel(mSelectionModel);
  delete pOld;
  mLayersView->SetPainter(pPainter);
  // The busy check captures a QPointer rather than the raw thread, so a thread destroyed later
  // reads as not busy instead of being dereferenced. UniqueConnection keeps a repeated SetPainter
  // with the same thread from connecting the slots twice.
  if (StrokeRepaintThread* pThread = pPainter ? pPainter->GetStrokeRepaintThread() : nullptr) {
    if (mSelectionModel) {
      QPointer<StrokeRepaintThread> thread(pThread);
      mSelectionModel->SetBusyCheck([thread] { return thread && thread->IsRunning(); });
    }
    connect(pThread, &PaintingThread::RepaintStarted, this, &PanelLayers::OnStrokeRepaintThreadStarted,
            Qt::UniqueConnection);
    connect(pThread, &PaintingThread::RepaintFinished, this, &PanelLayers::OnStrokeRepaintThreadFinished,
            Qt::UniqueConnection);
  }
}

void PanelLayers::PainterInitializationFinished()
{
  {
    // Setting the range is no change of any layer's opacity.
    QSignalBlocker blockSlider(ui->sliderOpacity);
    QSignalBlocker blockSpinbox(ui->spinboxOpacity);
    ConnectSliderSpinbox(ui->sliderOpacity, ui->spinboxOpacity, 0, 100, 100);
  }
  mLayersView->PainterInitializationFinished();

  LayerManager* pManager = Manager();
  // A repeat call with the same manager skips to the model connections below. Only a different
  // manager gets a new set of the three listeners.
  if (pManager && pManager != mListenedManager) {
    mListenedManager = pManager;
    // The manager may outlive the panel.
    QPointer<PanelLayers> self(this);
    // A multi-row selection that holds the new current layer stays, so
    // undo and redo keep what the user selected.
    pManager->AddOnCurrentLayerChanged(
      [self](int row) {
        if (self)
          self->mLayersView->FollowCurrentLayer(row);
      },
      true);
    pManager->AddOnLayerParameterChanged(
      [self](Parameter* pParameter) {
        if (self)
          self->ShowLayerParameter(pParameter);
      },
      true);
    pManager->AddOnBackgroundColorChanged(
      [self](ColorAuc c) {
        if (self)
          self->ShowBackgroundColor(c.R, c.G, c.B, c.A);
      },
      true);
  }

  // All three model signals lead to OnLayersCountChanged. UniqueConnection keeps repeat calls from
  // stacking connections.
  if (LayersModel* pModel = mPainter ? mPainter->GetLayersModel() : nullptr) {
    connect(pModel, &QAbstractItemModel::rowsInserted, this, &PanelLayers::OnLayersCountChanged,
            Qt::UniqueConnection);
    connect(pModel, &QAbstractItemModel::rowsRemoved, this, &PanelLayers::OnLayersCountChanged,
            Qt::UniqueConnection);
    connect(pModel, &QAbstractItemModel::modelReset, this, &PanelLayers::OnLayersCountChanged,
            Qt::UniqueConnection);
  }
  connect(ui->colorBg, &ColorButton::ColorChanged, this, &PanelLayers::OnBgColorChanged, Qt::UniqueConnection);
}

void PanelLayers::PainterArtworkInitialized()
{
  // The parameters are set up only when there is both a painter and a model; otherwise a new
  // artwork leaves the controls as they were.
  if (mPainter && mPainter->GetLayersModel())
    mPainter->GetLayersModel()->SetupAllLayerParameters();
}

void PanelLayers::ShowLayerParameter(Parameter* pParameter)
{
  if (!pParameter)
    return;
  if (pParameter->mId == LayerParameterIds::OPACITY) {
    auto* pOpacity = dynamic_cast<ParameterFloat*>(pParameter);
    if (!pOpacity)
      return;
    // Maps the stored value from the parameter's out range to the control's in range, then clamps
    // and rounds. With in 0..100 and out 0..1, a stored 0.456 gives 45.6, shown as 46; a stored
    // 1.2 clamps to 100.
    float v = pOpacity->mInMin + (pOpacity->mValue - pOpacity->mOutMin) / (pOpacity->mOutMax - pOpacity->mOutMin) *
                                   (pOpacity->mInMax - pOpacity->mInMin);
    v = std::min(std::max(v, pOpacity->mInMin), pOpacity->mInMax);
    const int shown = static_cast<int>(std::lround(v));
    // Showing a layer's opacity is no edit of the selected layers.
    QSignalBlocker blockSlider(ui->sliderOpacity);
    QSignalBlocker blockSpinbox(ui->spinboxOpacity);
    ui->sliderOpacity->setValue(shown);
    ui->spinboxOpacity->setValue(shown);
  } else if (pParameter->mId == LayerParameterIds::BLENDING_MODE) {
    auto* pMode = dynamic_cast<ParameterEnum*>(pParameter);
    if (!pMode)
      return;
    QSignalBlocker blockCombo(ui->comboboxBlending);
    ui->comboboxBlending->setCurrentIndex(BlendModeToIndex(pMode->mValue));
  }
}

void PanelLayers::on_spinboxOpacity_valueChanged(int val)
{
  LayerManager* pManager = Manager();
  if (!pManager)
    return;
  // Every selected row is edited, not only the current layer, and each changed layer gets its own
  // undo action.
  const std::vector<int> rows = mLayersView->GetSelectedRows();
  for (int row : rows) {
    // Rows outside the manager's count are skipped, and so are layers that are not LayerBitmap.
    LayerBitmap* pLayer = row >= 0 && row < pManager->GetLayersCount() ? AsBitmap(pManager->GetLayerAt(row)) : nullptr;
    if (!pLayer)
      continue;
    ParameterFloat* pOpacity = pLayer->GetParameters().GetFloat(LayerParameterIds::OPACITY);
    // The inverse of the mapping in ShowLayerParameter: a val of 46 with in 0..100 and out 0..1
    // gives 0.46, which is then clamped to the out range.
    float value = pOpacity->mOutMin + (static_cast<float>(val) - pOpacity->mInMin) /
                                        (pOpacity->mInMax - pOpacity->mInMin) * (pOpacity->mOutMax - pOpacity->mOutMin);
    value = std::min(std::max(value, pOpacity->mOutMin), pOpacity->mOutMax);
    // A layer already at this opacity has nothing to record.
    if (value == pOpacity->mValue)
      continue;
    // The action is built before the value changes, so it takes the old parameters;
    // SetParametersNew then gives it the changed set, and the action carries both.
    auto* pAction = new ActionLayerParametersChange(pLayer->GetParameters(), mPainter, pLayer->GetId());
    pOpacity->mValue = value;
    pOpacity->ProcessOnChange();
    pAction->SetParametersNew(pLayer->GetParameters());
    mPainter->GetLayersModel()->RecordAction(pAction);
    // Only the opacity cell of that layer's row is redrawn.
    RepaintCell(pLayer->GetId(), LayersModel::COLUMN_OPACITY);
  }
}

void PanelLayers::on_comboboxBlending_currentIndexChanged(int index)
{
  LayerManager* pManager = Manager();
  // Nothing happens without a manager or when the current layer is not a LayerBitmap.
  LayerBitmap* pLayer = pManager ? AsBitmap(pManager->GetCurrentLayer()) : nullptr;
  if (!pLayer)
    return;
  ParameterEnum* pMode = pLayer->GetParameters().GetEnum(LayerParameterIds::BLENDING_MODE);
  const int mode = IndexToBlendMode(index);
  // Choosing the mode the layer already has records no undo step.
  if (pMode->mValue == mode)
    return;
  auto* pAction = new ActionLayerParametersChange(pLayer->GetParameters(), mPainter, pLayer->GetId());
  pMode->mValue = mode;
  pMode->ProcessOnChange();
  pAction->SetParametersNew(pLayer->GetParameters());
  mPainter->GetLayersModel()->RecordAction(pAction);
}

void PanelLayers::ShowBackgroundColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
  // The manager tells only real changes, so the strip's answers through
  // on_checkboxBg_toggled and OnBgColorChanged end here.
  ui->checkboxBg->setChecked(a != 0);
  // Alpha is forced to 255 so the swatch shows the colour even while the background is off; the
  // checkbox alone carries on or off.
  ui->colorBg->SetColor(QColor(r, g, b, 255));
}

void PanelLayers::on_colorBg_clicked()
{
  LayerManager* pManager = Manager();
  if (!pManager)
    return;
  const QColor picked = PickColor(ui->colorBg->mColor, this);
  if (!picked.isValid())
    return;
  // A picked colour always gets alpha 255, so picking also turns the background on. A result that
  // is not valid leaves everything as it was.
  pManager->SetBackgroundColor(ColorAuc(static_cast<unsigned char>(picked.red()),
                                        static_cast<unsigned char>(picked.green()),
                                        static_cast<unsigned char>(picked.blue()), 255));
}

void PanelLayers::on_checkboxBg_toggled(bool checked)
{
  LayerManager* pManager = Manager();
  if (!pManager)
    return;
  ColorAuc c = pManager->GetBackgroundColor();
  // The RGB stays and only the alpha changes: (10,20,30,255) unchecked becomes (10,20,30,0).
  c.A = checked ? 255 : 0;
  pManager->SetBackgroundColor(c);
}

void PanelLayers::OnBgColorChanged(QColor c)
{
  LayerManager* pManager = Manager();
  if (!pManager || !c.isValid())
    return;
  // Keeps the manager's current alpha, so a colour change never switches the background on or off.
  pManager->SetBackgroundColor(ColorAuc(static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
                                        static_cast<unsigned char>(c.blue()), pManager->GetBackgroundColor().A));
}

void PanelLayers::LayerChanged(int layerId) { RepaintCell(layerId, LayersModel::COLUMN_THUMBNAIL); }

void PanelLayers::SelectCurrentLayer() { mLayersView->SelectCurrentLayer(); }

void PanelLayers::CreateProgressBar(int i, int iMax, int id, bool quality)
{
  if (!mPainter || !mPainter->GetLayersModel())
    return;
  mPainter->GetLayersModel()->CreateProgressBar(i, iMax, id, quality);
  RepaintCell(id, LayersModel::COLUMN_THUMBNAIL);
}

void PanelLayers::RepaintCell(int layerId, int column)
{
  LayerManager* pManager = Manager();
  QAbstractItemModel* pModel = mLayersView->model();
  if (!pManager || !pModel)
    return;
  // The id is turned into a row; a negative result means the id is not in the stack.
  const int row = pManager->FindLayerPosition(layerId);
  if (row < 0)
    return;
  // Only that cell's rectangle is invalidated, not the whole list.
  mLayersView->viewport()->update(mLayersView->visualRect(pModel->index(row, column)));
}

void PanelLayers::OnStrokeRepaintThreadStarted()
{
  // This pairs with the busy check set in SetPainter, which asks the same thread whether it is
  // running.
  if (mSelectionModel)
    mSelectionModel->SetLocked(true);
}

void PanelLayers::OnStrokeRepaintThreadFinished(bool, bool, bool)
{
  if (mSelectionModel)
    mSelectionModel->SetLocked(false);
  // The current layer may have changed while the list could not follow.
  mLayersView->FollowCurrentLayerAgain();
}

void PanelLayers::on_buttonImportImage_clicked() { emit ImportPicture(); }

void PanelLayers::on_buttonExportToPhotoshop_clicked() { emit ExportLayerToPhotoshop(); }
