#pragma once

#include <QWidget>

#include "editor_tools_panel.h"

class PainterQtInterface;
class QButtonGroup;
class QPushButton;

// The tools panel: tool choice, zoom, undo and the brush parameters. So far
// the shell that the main window docks and wires, the tool buttons with
// their enabling by layer kind, and the stroke editor's mode buttons; the
// form and the parameter bindings are not there yet.
//
// Bound to the core, it is the stroke editor's tools panel: the canvas
// asks it whether the active tool is blocked on the current layer, and it
// hands the editor the current editable layer's stroke on every change of
// the current layer. It relies on living as long as the painting core.
class PanelControls : public QWidget, public EditorToolsPanel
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

  // EditorToolsPanel
  // On an editable layer a checked but disabled pen, eraser, fill or
  // transform button; on a bitmap layer the checked vector-editing button.
  bool IsToolBlockedOnLayer() override;


  // Tool buttons, in the tool row's order, and the editor-mode buttons.
  QPushButton* buttonBrush = nullptr;
  QPushButton* buttonBrushSimple = nullptr;
  QPushButton* buttonEraser = nullptr;
  QPushButton* buttonFillLayer = nullptr;
  QPushButton* buttonTransform = nullptr;
  QPushButton* buttonEditVector = nullptr;
  QPushButton* buttonEditorPaint = nullptr;
  QPushButton* buttonEditorEdit = nullptr;
  QPushButton* buttonEditorSoftSelection = nullptr;
  QPushButton* buttonEditorAddRemovePoint = nullptr;
  QPushButton* buttonEditorScaleRotate = nullptr;
  QPushButton* buttonEditorDrawStart = nullptr;
  QButtonGroup* mToolButtonGroup = nullptr;
  QButtonGroup* mEditorButtonGroup = nullptr;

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
  // The stroke editor's mode buttons (and the Edit menu's tool entries):
  // modes 0, 2, 3, 4, 5 and 6.
  void on_buttonEditorPaint_clicked();
  void on_buttonEditorEdit_clicked();
  void on_buttonEditorSoftSelection_clicked();
  void on_buttonEditorAddRemovePoint_clicked();
  void on_buttonEditorScaleRotate_clicked();
  void on_buttonEditorDrawStart_clicked();
  // Checks the button of a mode (0, 2 to 6) without touching the editor.
  void SetEditorButtonsByMod(EditorMods::Enum mode) override;
  // Puts the editor into a mode, unless it has no stroke or is in it already.
  void SetEditorMod(EditorMods::Enum mode) override;
  void SetEditorButtonsToNone();
  void DisableEraserAndFillButtons();
  void EnableEraserAndFillButtons();
  // The live brush takes the current stroke's paint parameters, in the tick.
  void CopyCurrentVectorLayerParamsToPainter();

private:
  void BuildToolButtons();
  QPushButton* EditorButton(int mode) const;
  // What a mode button does: checks it, puts the editor into the mode and
  // forgets a press that missed the stroke.
  void ChooseEditorMode(EditorMods::Enum mode);
  // The layer at a stack position became current.
  void OnCurrentLayerChanged(int position);
  // The editor gets the current editable layer's stroke, or none.
  void SyncEditorWithCurrentLayer();

  bool mInitialized = false;
};
