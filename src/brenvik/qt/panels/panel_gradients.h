#pragma once

#include <memory>

#include <QColor>
#include <QWidget>

#include "color_a.h"

class Gradient;
class PainterQtInterface;

// The colour and gradient panel: the basic colour or the nine-stop gradient
// the brushes paint with. So far its state alone (the working gradient, the
// mode, the two colours) without its pages, libraries or palette writes.
class PanelGradients : public QWidget
{
  Q_OBJECT

public:
  explicit PanelGradients(QWidget* pParent = nullptr);
  ~PanelGradients() override;

  PanelGradients(PanelGradients const&) = delete;
  PanelGradients& operator=(PanelGradients const&) = delete;

  // Not owned.
  void SetPainter(PainterQtInterface* pPainter) { mPainter = pPainter; }
  void PainterInitializationFinished();

  // Gradient mode: the brushes paint with the gradient, not the basic colour.
  bool IsGradientUsed() const { return mUseGradient; }
  QColor GetBasicColor() const { return mBasicColor; }
  QColor GetBgColor() const { return mBgColor; }
  void SetBgColor(QColor color);

  // The working gradient the panel edits; the presets panel stores it with
  // a preset and the canvas widget asks for it as the current gradient.
  std::unique_ptr<Gradient> mGradient;

signals:
  void ParametersChanged();

public slots:
  // Takes the gradient and switches to gradient mode.
  void SetGradient(Gradient const& gradient);
  // Takes the colour and switches to colour mode.
  void SetBasicColor(QColor color);
  void SetBasicColor(ColorAuc const& color);
  void SwitchOnGradient();

private:
  PainterQtInterface* mPainter = nullptr;
  bool mInitialized = false;
  bool mUseGradient = false;
  QColor mBasicColor{0, 255, 0};
  QColor mBgColor{0, 0, 0};
};
