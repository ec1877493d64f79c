#pragma once

#include "dialog_effect.h"

class Ui_DialogEffectBlur;

// The Blur dialog of the Filters menu: a radius, with a live preview on the
// current bitmap layer.
class DialogEffectBlur : public DialogEffect
{
  Q_OBJECT

public:
  explicit DialogEffectBlur(QWidget* parent = nullptr);
  ~DialogEffectBlur() override;

protected:
  void RunFilter(Image* pImage) override;
  void ReleaseFilter() override;
  bool& AppliedFlag() override;

private:
  Ui_DialogEffectBlur* mpUi;
};
