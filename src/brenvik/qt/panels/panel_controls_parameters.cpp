// The tools panel's brush pages: the bound rows, blend combos, follow-mode
// buttons and toggles, and the highlighting against the current stroke.
#include "panel_controls.h"

#include "brush_flame.h"
#include "editor.h"
#include "painter_interface.h"
#include "ui_panel_controls.h"

void PanelControls::BindBrushParameters(bool addListeners)
{
  BrushFlame* pFlame = mPainter->GetBrushFlame();
  if (!pFlame)
    return;
  ui->comboboxBlending->clear();
  ui->comboboxBlending->addItems({tr("Normal"), tr("Lighten"), tr("Darken")});

  const QPointer<PanelControls> self(this);
  if (addListeners)
    pFlame->AddStartDrawingCallback(
      [self] {
        if (self)
          self->OnFlameStartDrawing();
      },
      pFlame->IsDrawing());
}

void PanelControls::ShowVectorStrokeParametersDiff() {}

void PanelControls::WriteRow(QSlider*, int) {}

void PanelControls::on_buttonFlame_pressed() {}
void PanelControls::on_buttonFollow_pressed() {}
void PanelControls::on_buttonRibbon_pressed() {}
void PanelControls::on_spinboxBrushOpacity_valueChanged(int) {}
void PanelControls::on_spinboxBrushSize_valueChanged(int) {}
void PanelControls::on_spinboxWidth_valueChanged(int) {}
void PanelControls::on_spinboxStep_valueChanged(int) {}
void PanelControls::on_spinboxSoft_valueChanged(int) {}
void PanelControls::on_spinboxSpeed_valueChanged(int) {}
void PanelControls::on_spinboxCenter_valueChanged(int) {}
void PanelControls::on_spinboxFocus_valueChanged(int) {}
void PanelControls::on_spinboxChaos_valueChanged(int) {}
void PanelControls::on_spinboxNoise_valueChanged(int) {}
void PanelControls::on_spinboxDetail_valueChanged(int) {}
void PanelControls::on_spinboxFade_valueChanged(int) {}
void PanelControls::on_spinboxEraserSize_valueChanged(int) {}
void PanelControls::on_spinboxEraserOpacity_valueChanged(int) {}
void PanelControls::on_spinboxEraserHardness_valueChanged(int) {}
void PanelControls::on_spinboxEraserStep_valueChanged(int) {}
void PanelControls::on_spinboxBrushSimpleSize_valueChanged(int) {}
void PanelControls::on_spinboxBrushSimpleOpacity_valueChanged(int) {}
void PanelControls::on_spinboxBrushSimpleHardness_valueChanged(int) {}
void PanelControls::on_spinboxBrushSimpleStep_valueChanged(int) {}
void PanelControls::on_comboboxBrushSimpleBlending_currentIndexChanged(int) {}
void PanelControls::on_comboboxBlending_currentIndexChanged(int) {}
void PanelControls::on_buttonAntiAliasing_toggled(bool) {}
void PanelControls::on_buttonFill_toggled(bool) {}
