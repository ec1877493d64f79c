#include "panel_gradients.h"

#include "gradient.h"

PanelGradients::PanelGradients(QWidget* pParent)
  : QWidget(pParent), mGradient(std::make_unique<Gradient>(QColor(0, 0, 0, 0)))
{
  setObjectName(QStringLiteral("PanelGradients"));
}

PanelGradients::~PanelGradients() = default;

void PanelGradients::PainterInitializationFinished() { mInitialized = true; }

void PanelGradients::SetBgColor(QColor color)
{
  if (color.isValid())
    mBgColor = color;
}

void PanelGradients::SetGradient(Gradient const& gradient)
{
  mGradient->Assign(gradient);
  SwitchOnGradient();
}

void PanelGradients::SetBasicColor(QColor color)
{
  if (color.isValid())
    mBasicColor = color;
  mUseGradient = false;
}

void PanelGradients::SetBasicColor(ColorAuc const& color)
{
  SetBasicColor(QColor(color.R, color.G, color.B, color.A));
}

void PanelGradients::SwitchOnGradient() { mUseGradient = true; }
