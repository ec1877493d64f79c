// The tools panel's brush pages: the bound rows, blend combos, follow-mode
// buttons and toggles, and the highlighting against the current stroke.
#include "panel_controls.h"

#include <cmath>

#include <QPointer>

#include "brush_eraser.h"
#include "brush_flame.h"
#include "brush_simple.h"
#include "editor.h"
#include "editor_path.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "painter_interface.h"
#include "qt_helpers.h"
#include "slider_spinbox.h"
#include "ui_panel_controls.h"

namespace
{
// The style for sliders whose parameter differs from the selected stroke; an empty style sheet
// removes it.
char const* const kHighlightStyle =
  "QSlider::groove { background-color:#625850; } QSlider::add-page { background-color:#1e1e1e; }";

// Widgets follow only changes made on the GUI thread; the panel may be gone.
bool CanShow(QPointer<PanelControls> const& self) { return self && IsGuiThread(); }

// The display range becomes the parameter's input range and the pair shows
// the value again; the pair's listener from the first binding stays.
template <typename P>
void RebindPair(QSlider* pSlider, QSpinBox* pBox, P* p, int inMin, int inMax)
{
  // The display range becomes the parameter's input range, so ToInput maps the value onto the
  // slider's scale.
  p->mInMin = static_cast<float>(inMin);
  p->mInMax = static_cast<float>(inMax);
  // ToInput's result is rounded to the nearest whole step; 42.6, for example, becomes 43.
  const int position = static_cast<int>(std::lround(p->ToInput(static_cast<float>(p->mValue))));
  ConnectSliderSpinbox(pSlider, pBox, inMin, inMax, position);
}

// Collects the live parameters whose id is also stored with the stroke, whose type matches and
// whose value differs. Ids missing from the live set, or stored with another type, are skipped.
template <typename IdEnum>
void CollectDifferences(Parameters<IdEnum> const& stored, Parameters<IdEnum> const& live, std::vector<Parameter*>& out)
{
  for (auto const& entry : stored.mMap) {
    Parameter* pLive = live.Get(static_cast<IdEnum>(entry.first));
    if (pLive && pLive->mType == entry.second->mType && !pLive->HasSameValueAs(entry.second))
      out.push_back(pLive);
  }
}
} // namespace

void PanelControls::BindRow(QSlider* pSlider, QSpinBox* pBox, Parameter* p, int inMin, int inMax, bool firstTime)
{
  // On the first binding, the shared helper sets up the pair's connections, the parameter's
  // listener and the map entries in one call.
  if (firstTime) {
    setup_slider_spinbox_param(pSlider, pBox, p, inMin, inMax, &mParametersPtrMap);
    return;
  }
  // Later bindings reset only the range and the shown value of int and float parameters. This
  // keeps the first binding's listener, so rebinding does not stack listeners.
  if (auto* pInt = dynamic_cast<ParameterInt*>(p))
    RebindPair(pSlider, pBox, pInt, inMin, inMax);
  else if (auto* pFloat = dynamic_cast<ParameterFloat*>(p))
    RebindPair(pSlider, pBox, pFloat, inMin, inMax);
  else
    setup_slider_spinbox_param(pSlider, pBox, p, inMin, inMax, nullptr); // refuses the type
  // As the first binding does: the range is new, the listeners hear of it.
  p->mOnChangeCallbacks.Process(p);
  // Entered in the map again, because PainterInitializationFinished cleared it before binding.
  mParametersPtrMap.Bind(pSlider, p);
  mParametersPtrMap.Bind(pBox, p);
}

void PanelControls::BindBrushParameters(bool addListeners)
{
  const QPointer<PanelControls> self(this);
  // Every flame-brush and chain change reaches the canvas (and through it the
  // selected stroke) and refreshes the highlighting.
  auto onParameter = [self](Parameter*) {
    if (!self)
      return;
    emit self->ParametersChanged();
    // The signal is emitted on any thread, but the highlighting touches widgets and so runs only
    // on the GUI thread.
    if (IsGuiThread())
      self->ShowVectorStrokeParametersDiff();
  };

  // Each brush block is skipped when the core has no such brush.
  if (BrushFlame* pFlame = mPainter->GetBrushFlame()) {
    BrushFlame::ParameterSet& flame = pFlame->mParameters;
    using Ids = BrushFlameParameterIds;
    // Every flame parameter gets the listener, not only the ones bound to rows below.
    if (addListeners)
      for (auto& entry : flame.mMap)
        entry.second->mOnChangeCallbacks.Add(onParameter);
    // The last two numbers are the row's display range: opacity runs from 0 to 100 and step from 1
    // to 20.
    BindRow(ui->sliderBrushOpacity, ui->spinboxBrushOpacity, flame.GetFloat(Ids::OPACITY), 0, 100, addListeners);
    BindRow(ui->sliderStep, ui->spinboxStep, flame.GetInt(Ids::STEP), 1, 20, addListeners);
    BindRow(ui->sliderDetail, ui->spinboxDetail, flame.GetInt(Ids::DETAIL), 1, 4, addListeners);
    BindRow(ui->sliderFade, ui->spinboxFade, flame.GetFloat(Ids::FADE), 0, 10, addListeners);

    // Cleared first so rebinding does not duplicate items. The combo slot writes the item index
    // into the blend enum, so the item order must follow its values.
    ui->comboboxBlending->clear();
    ui->comboboxBlending->addItems({tr("Normal"), tr("Lighten"), tr("Darken")});
    ParameterEnum* pBlend = flame.GetEnum(Ids::BLENDING_MODE);
    auto showBlend = [self](ParameterEnum* p) {
      if (CanShow(self))
        self->ui->comboboxBlending->setCurrentIndex(p->mValue);
    };
    ParameterBool* pAntiAliasing = flame.GetBool(Ids::USE_ANTI_ALIASING);
    auto showAntiAliasing = [self](ParameterBool* p) {
      if (CanShow(self))
        self->ui->buttonAntiAliasing->setChecked(p->mValue);
    };
    ParameterBool* pFill = flame.GetBool(Ids::DO_FILL);
    auto showFill = [self](ParameterBool* p) {
      if (!CanShow(self))
        return;
      Ui_PanelControls& form = *self->ui;
      form.buttonFill->setChecked(p->mValue);
      // Lines are spaced by the Dist row; fill has a detail and its own
      // anti-aliasing. The "Detail" label stays as it is.
      for (QWidget* pWidget : std::initializer_list<QWidget*>{form.sliderStep, form.spinboxStep, form.labelStep})
        pWidget->setEnabled(!p->mValue);
      for (QWidget* pWidget :
           std::initializer_list<QWidget*>{form.sliderDetail, form.spinboxDetail, form.buttonAntiAliasing})
        pWidget->setEnabled(p->mValue);
    };
    // The typed listeners are added only once, but each show function runs directly every time so
    // the widgets match the values now.
    if (addListeners) {
      pBlend->mOnChangeCallbacksTyped.Add(showBlend);
      pAntiAliasing->mOnChangeCallbacksTyped.Add(showAntiAliasing);
      pFill->mOnChangeCallbacksTyped.Add(showFill);
    }
    showBlend(pBlend);
    showAntiAliasing(pAntiAliasing);
    showFill(pFill);

    if (addListeners)
      pFlame->AddStartDrawingCallback(
        [self] {
          if (self)
            self->OnFlameStartDrawing();
        },
        pFlame->IsDrawing());

    // The chain's parameters sit on the flame brush's strings member and share the same listener.
    BrushFlame::StringsParameterSet& chain = pFlame->mStrings.mParameters;
    using ChainIds = StringsParameterIds;
    if (addListeners)
      for (auto& entry : chain.mMap)
        entry.second->mOnChangeCallbacks.Add(onParameter);
    BindRow(ui->sliderBrushSize, ui->spinboxBrushSize, chain.GetInt(ChainIds::PART_NUM), 1, 300, addListeners);
    BindRow(ui->sliderWidth, ui->spinboxWidth, chain.GetFloat(ChainIds::NORM_LEN), 0, 10, addListeners);
    BindRow(ui->sliderSoft, ui->spinboxSoft, chain.GetFloat(ChainIds::VEL_INF), 1, 100, addListeners);
    BindRow(ui->sliderSpeed, ui->spinboxSpeed, chain.GetFloat(ChainIds::SLOW_1), 1, 100, addListeners);
    BindRow(ui->sliderCenter, ui->spinboxCenter, chain.GetFloat(ChainIds::MASS_1), 0, 100, addListeners);
    BindRow(ui->sliderFocus, ui->spinboxFocus, chain.GetFloat(ChainIds::MASS_2), 0, 100, addListeners);
    BindRow(ui->sliderChaos, ui->spinboxChaos, chain.GetFloat(ChainIds::DIST_Z), 0, 100, addListeners);
    BindRow(ui->sliderNoise, ui->spinboxNoise, chain.GetFloat(ChainIds::RANDD), 0, 100, addListeners);

    ParameterEnum* pFollow = chain.GetEnum(ChainIds::MOUSE_FOLLOW_MODE);
    auto showFollow = [self](ParameterEnum* p) {
      if (!CanShow(self))
        return;
      Ui_PanelControls& form = *self->ui;
      // The mode names are the brush's own, never translated.
      switch (p->mValue) {
      case StringsMouseFollowMode::FLAME:
        form.buttonFlame->setChecked(true);
        form.label_Brush_Type->setText(QStringLiteral("Flame"));
        break;
      case StringsMouseFollowMode::FOLLOW:
        form.buttonFollow->setChecked(true);
        form.label_Brush_Type->setText(QStringLiteral("Follow"));
        break;
      case StringsMouseFollowMode::RIBBON:
        form.buttonRibbon->setChecked(true);
        form.label_Brush_Type->setText(QStringLiteral("Ribbon"));
        break;
      // Unknown modes check the Flame button and leave the label as it is.
      default: form.buttonFlame->setChecked(true); break;
      }
    };
    if (addListeners)
      pFollow->mOnChangeCallbacksTyped.Add(showFollow);
    showFollow(pFollow);
  }

  // Eraser and pen parameters get no ParametersChanged listener; only their rows' values and
  // ranges are bound.
  if (BrushEraser* pEraser = mPainter->GetBrushEraser()) {
    auto& eraser = pEraser->mParameters;
    using Ids = BrushEraserParameterIds;
    BindRow(ui->sliderEraserOpacity, ui->spinboxEraserOpacity, eraser.GetFloat(Ids::OPACITY), 0, 100, addListeners);
    BindRow(ui->sliderEraserSize, ui->spinboxEraserSize, eraser.GetFloat(Ids::SIZE), 1, 200, addListeners);
    BindRow(ui->sliderEraserHardness, ui->spinboxEraserHardness, eraser.GetFloat(Ids::HARDNESS), 0, 100,
            addListeners);
    BindRow(ui->sliderEraserStep, ui->spinboxEraserStep, eraser.GetFloat(Ids::STEP), 1, 100, addListeners);
  }

  if (BrushSimple* pPen = mPainter->GetBrushSimple()) {
    auto& pen = pPen->mParameters;
    using Ids = BrushSimpleParameterIds;
    BindRow(ui->sliderBrushSimpleOpacity, ui->spinboxBrushSimpleOpacity, pen.GetFloat(Ids::OPACITY), 0, 100,
            addListeners);
    BindRow(ui->sliderBrushSimpleSize, ui->spinboxBrushSimpleSize, pen.GetFloat(Ids::SIZE), 1, 200, addListeners);
    BindRow(ui->sliderBrushSimpleHardness, ui->spinboxBrushSimpleHardness, pen.GetFloat(Ids::HARDNESS), 0, 100,
            addListeners);
    BindRow(ui->sliderBrushSimpleStep, ui->spinboxBrushSimpleStep, pen.GetFloat(Ids::STEP), 1, 100, addListeners);
    ParameterEnum* pBlend = pen.GetEnum(Ids::BLENDING_MODE);
    auto showBlend = [self](ParameterEnum* p) {
      if (CanShow(self))
        self->ui->comboboxBrushSimpleBlending->setCurrentIndex(p->mValue);
    };
    if (addListeners)
      pBlend->mOnChangeCallbacksTyped.Add(showBlend);
    showBlend(pBlend);
  }
}

void PanelControls::ShowVectorStrokeParametersDiff()
{
  // Old highlights are cleared first; the QPointer skips sliders that have been destroyed.
  for (QPointer<QSlider> const& pSlider : mHighlightedSliders)
    if (pSlider)
      pSlider->setStyleSheet(QString());
  mHighlightedSliders.clear();

  LayerManager* pLayers = mPainter ? mPainter->GetLayerManager() : nullptr;
  auto* pLayer = pLayers ? dynamic_cast<LayerEditable*>(pLayers->GetCurrentLayer()) : nullptr;
  Editor* pEditor = mPainter ? mPainter->GetEditor() : nullptr;
  BrushFlame* pFlame = mPainter ? mPainter->GetBrushFlame() : nullptr;
  if (!pLayer || !pEditor || !pFlame)
    return;
  EditorPath const* pPath = pLayer->GetEditorPath();
  // Only an idle editor on a non-empty stroke with valid stored parameters is compared; otherwise
  // nothing stays highlighted.
  if (pPath->mPoints.empty() || !pPath->mPaintParams.mValid || pEditor->GetMod() != EditorMods::IDLE)
    return;

  std::vector<Parameter*> differing;
  // Both the flame set and the chain set stored with the stroke are compared against the live
  // brush.
  CollectDifferences(pPath->mPaintParams.mBrushFlameParameters, pFlame->mParameters, differing);
  CollectDifferences(pPath->mPaintParams.mStringsParameters, pFlame->mStrings.mParameters, differing);
  const QString style = QString::fromLatin1(kHighlightStyle);
  // Only the sliders of a differing parameter are highlighted, not its spin box.
  for (Parameter* p : differing)
    for (QWidget* pWidget : mParametersPtrMap.GetWidgets(p))
      if (auto* pSlider = qobject_cast<QSlider*>(pWidget)) {
        pSlider->setStyleSheet(style);
        mHighlightedSliders.emplace_back(pSlider);
      }
}

void PanelControls::WriteRow(QSlider* pSlider, int val)
{
  // Ignored before binding and for sliders that are not in the map; the map converts the widget
  // value into the parameter's value.
  if (!mInitialized || !mParametersPtrMap.Get(pSlider))
    return;
  mParametersPtrMap.SetValueFromWidget(pSlider, val);
}

void PanelControls::SetChainFollowMode(int mode)
{
  BrushFlame* pFlame = mPainter ? mPainter->GetBrushFlame() : nullptr;
  if (!pFlame)
    return;
  ParameterEnum* pFollow = pFlame->mStrings.mParameters.GetEnum(StringsParameterIds::MOUSE_FOLLOW_MODE);
  // Writing the enum and firing its listeners reaches the canvas and checks the matching mode
  // button again.
  pFollow->mValue = mode;
  pFollow->ProcessOnChange();
}

void PanelControls::on_buttonFlame_pressed() { SetChainFollowMode(StringsMouseFollowMode::FLAME); }

void PanelControls::on_buttonFollow_pressed() { SetChainFollowMode(StringsMouseFollowMode::FOLLOW); }

void PanelControls::on_buttonRibbon_pressed() { SetChainFollowMode(StringsMouseFollowMode::RIBBON); }

// Each spin-box slot passes its row's slider, which serves as the map's key for that row.
void PanelControls::on_spinboxBrushOpacity_valueChanged(int val) { WriteRow(ui->sliderBrushOpacity, val); }

void PanelControls::on_spinboxBrushSize_valueChanged(int val) { WriteRow(ui->sliderBrushSize, val); }

void PanelControls::on_spinboxWidth_valueChanged(int val) { WriteRow(ui->sliderWidth, val); }

void PanelControls::on_spinboxStep_valueChanged(int val) { WriteRow(ui->sliderStep, val); }

void PanelControls::on_spinboxSoft_valueChanged(int val) { WriteRow(ui->sliderSoft, val); }

void PanelControls::on_spinboxSpeed_valueChanged(int val) { WriteRow(ui->sliderSpeed, val); }

void PanelControls::on_spinboxCenter_valueChanged(int val) { WriteRow(ui->sliderCenter, val); }

void PanelControls::on_spinboxFocus_valueChanged(int val) { WriteRow(ui->sliderFocus, val); }

void PanelControls::on_spinboxChaos_valueChanged(int val) { WriteRow(ui->sliderChaos, val); }

void PanelControls::on_spinboxNoise_valueChanged(int val) { WriteRow(ui->sliderNoise, val); }

void PanelControls::on_spinboxDetail_valueChanged(int val) { WriteRow(ui->sliderDetail, val); }

void PanelControls::on_spinboxFade_valueChanged(int val) { WriteRow(ui->sliderFade, val); }

void PanelControls::on_spinboxEraserSize_valueChanged(int val) { WriteRow(ui->sliderEraserSize, val); }

void PanelControls::on_spinboxEraserOpacity_valueChanged(int val) { WriteRow(ui->sliderEraserOpacity, val); }

void PanelControls::on_spinboxEraserHardness_valueChanged(int val) { WriteRow(ui->sliderEraserHardness, val); }

void PanelControls::on_spinboxEraserStep_valueChanged(int val) { WriteRow(ui->sliderEraserStep, val); }

void PanelControls::on_spinboxBrushSimpleSize_valueChanged(int val) { WriteRow(ui->sliderBrushSimpleSize, val); }

void PanelControls::on_spinboxBrushSimpleOpacity_valueChanged(int val)
{
  WriteRow(ui->sliderBrushSimpleOpacity, val);
}

void PanelControls::on_spinboxBrushSimpleHardness_valueChanged(int val)
{
  WriteRow(ui->sliderBrushSimpleHardness, val);
}

void PanelControls::on_spinboxBrushSimpleStep_valueChanged(int val) { WriteRow(ui->sliderBrushSimpleStep, val); }

void PanelControls::on_comboboxBrushSimpleBlending_currentIndexChanged(int index)
{
  BrushSimple* pPen = mPainter ? mPainter->GetBrushSimple() : nullptr;
  // A cleared combo reports index -1, which is ignored, and so is input before binding.
  if (!mInitialized || !pPen || index < 0)
    return;
  // The item index is the value: "Lighten" is additive, "Darken" subtractive.
  ParameterEnum* pBlend = pPen->mParameters.GetEnum(BrushSimpleParameterIds::BLENDING_MODE);
  // Firing the listeners after the write brings the combo and any other bound widgets back in
  // line.
  pBlend->mValue = index;
  pBlend->ProcessOnChange();
}

void PanelControls::on_comboboxBlending_currentIndexChanged(int index)
{
  BrushFlame* pFlame = mPainter ? mPainter->GetBrushFlame() : nullptr;
  if (!mInitialized || !pFlame || index < 0)
    return;
  ParameterEnum* pBlend = pFlame->mParameters.GetEnum(BrushFlameParameterIds::BLENDING_MODE);
  pBlend->mValue = index;
  pBlend->ProcessOnChange();
}

void PanelControls::on_buttonAntiAliasing_toggled(bool checked)
{
  BrushFlame* pFlame = mPainter ? mPainter->GetBrushFlame() : nullptr;
  if (!pFlame)
    return;
  ParameterBool* p = pFlame->mParameters.GetBool(BrushFlameParameterIds::USE_ANTI_ALIASING);
  // The toggle writes whenever a flame brush exists; its listeners then set the button and enable
  // or disable the related rows.
  p->mValue = checked;
  p->ProcessOnChange();
}

void PanelControls::on_buttonFill_toggled(bool checked)
{
  BrushFlame* pFlame = mPainter ? mPainter->GetBrushFlame() : nullptr;
  if (!pFlame)
    return;
  ParameterBool* p = pFlame->mParameters.GetBool(BrushFlameParameterIds::DO_FILL);
  p->mValue = checked;
  p->ProcessOnChange();
}
