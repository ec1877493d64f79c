#pragma once

#include "dialog_effect.h"

class Ui_DialogEffectGlow;

// The Glow dialog of the Filters menu: radius and strength, with a live
// preview on the current bitmap layer.
class DialogEffectGlow : public DialogEffect
{
  Q_OBJECT

public:
  explicit DialogEffectGlow(QWidget* parent = nullptr);
  ~DialogEffectGlow() override;

public slots:
  void on_spinboxStrength_valueChanged(int val);

protected:
  void RunFilter(Image* pImage) override;
  void ReleaseFilter() override;
  bool& AppliedFlag() override;

private:
  Ui_DialogEffectGlow* mpUi;
};
