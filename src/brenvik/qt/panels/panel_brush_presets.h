#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "color_a.h"

class BrushPresetsModel;
class BrushPresetsView;
class Gradient;
class PainterQtInterface;

// The brush presets panel: the preset library, applying a preset and saving
// a drawn brush icon as a new one. So far the library's list, which takes
// presets imported into it, without applying, saving or deleting them.
class PanelBrushPresets : public QWidget
{
  Q_OBJECT

public:
  explicit PanelBrushPresets(QWidget* pParent = nullptr);
  ~PanelBrushPresets() override;

  PanelBrushPresets(PanelBrushPresets const&) = delete;
  PanelBrushPresets& operator=(PanelBrushPresets const&) = delete;

  QSize sizeHint() const override { return QSize(200, 200); }

  // Not owned.
  void SetPainter(PainterQtInterface* pPainter) { mPainter = pPainter; }
  PainterQtInterface* GetPainter() const { return mPainter; }
  void PainterInitializationFinished();

  // Qt children of the panel.
  BrushPresetsModel* GetBrushPresetsModel() const { return mpModel; }
  BrushPresetsView* GetBrushPresetsView() const { return mpView; }

  // The colour panel's working gradient, stored with a new preset; not owned.
  Gradient* mpGradient = nullptr;
  // Whether the colour panel is in basic-colour mode; true until the main
  // window asks the colour panel instead.
  std::function<bool()> mIsColorUsed = [] { return true; };

signals:
  void BrushParametersChanged();
  void ChangeBasicColor(ColorAuc const& color);
  void ChangeGradient(Gradient const& gradient);

public slots:
  // The brush icon drawn in the canvas's brush-icon mode, to be kept under
  // the name.
  void SaveNewBrush(QString name);

private:
  PainterQtInterface* mPainter = nullptr;
  BrushPresetsModel* mpModel = nullptr;
  BrushPresetsView* mpView = nullptr;
};
