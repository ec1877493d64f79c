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

  // The tools, in the tool row's order.
  enum Tool
  {
    TOOL_BRUSH = 0,
    TOOL_BRUSH_SIMPLE = 1,
    TOOL_ERASER = 2,
    TOOL_FILL = 3,
    TOOL_TRANSFORM = 4,
    TOOL_EDIT_VECTOR = 5
  };
  // Makes the tool current; the transform tool lifts the current layer's
  // content for placing, and leaving it cancels a placement under way.
  void SelectTool(int tool);
  int mTool = TOOL_BRUSH;
  // The tool before the last change, which the end of a placement returns to.
  int mPreviousTool = TOOL_BRUSH;

signals:
  // A flame-brush or chain parameter changed.
  void ParametersChanged();

public slots:
  void PrintFrameRate(float fps);
  void BrushParametersChanged();
  void DrawingBrushIconModeChanged(bool isDrawingIcon);
  void OnScalableImagePlacedOrCanceled();
  void OnScalableImageStarted();
  void SelectTransform() { SelectTool(TOOL_TRANSFORM); }
};
