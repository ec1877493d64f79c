#pragma once

#include <QWidget>

class PainterQtInterface;

// The tools panel: tool choice, zoom, undo and the brush parameters. So far
// only the shell that the main window docks and wires: the form, the tools
// and the parameter bindings are not there yet.
class PanelControls : public QWidget
{
  Q_OBJECT

public:
  explicit PanelControls(QWidget* pParent = nullptr);
  ~PanelControls() override;

  PanelControls(PanelControls const&) = delete;
  PanelControls& operator=(PanelControls const&) = delete;

  // Binds the panel to the painting core; mPainter is set first.
  void PainterInitializationFinished();

  // Set by the main window once the painting core exists; not owned.
  PainterQtInterface* mPainter = nullptr;

signals:
  // A flame-brush or chain parameter changed.
  void ParametersChanged();

public slots:
  void PrintFrameRate(float fps);
  void BrushParametersChanged();
  void DrawingBrushIconModeChanged(bool isDrawingIcon);
  void OnScalableImagePlacedOrCanceled();
  void OnScalableImageStarted();
};
