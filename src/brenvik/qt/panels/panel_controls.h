#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "editor_tools_panel.h"
#include "parameters_ptr_map.h"

class Parameter;
class PainterQtInterface;
class QButtonGroup;
class QPushButton;
class QSlider;
class QSpinBox;
class Ui_PanelControls;

// The tools panel: tool choice, zoom, undo and redo, and the pages of the
// brush parameters and of vector-stroke editing.
//
// Bound to the core (PainterInitializationFinished), it is the stroke
// editor's tools panel: the canvas asks it whether the active tool is
// blocked on the current layer, and it hands the editor the current editable
// layer's stroke on every change of the current layer. The listeners it
// registers on the core stay for the core's life; each one checks that the
// panel still exists.
class PanelControls : public QWidget, public EditorToolsPanel
{
  Q_OBJECT

public:
  explicit PanelControls(QWidget* pParent = nullptr);
  ~PanelControls() override;

  PanelControls(PanelControls const&) = delete;
  PanelControls& operator=(PanelControls const&) = delete;

  // Binds the panel to the painting core; mPainter is set first. Listeners
  // go on a core once; a later call binds the rows anew and brings every
  // control back in line with the core.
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
  int GetTool() const { return mTool; }
  int mTool = TOOL_BRUSH;
  // The tool before the last change, which the end of a placement returns to.
  int mPreviousTool = TOOL_BRUSH;

  // Shows the page of the current tool and enables it for the current layer.
  void UpdateToolPage();
  // Highlights the sliders whose parameter differs from the current stroke's.
  void ShowVectorStrokeParametersDiff();

  // EditorToolsPanel
  // On an editable layer a checked but disabled pen, eraser, fill or
  // transform button; on a bitmap layer the checked vector-editing button.
  bool IsToolBlockedOnLayer() override;

  // The form's tool and editor-mode buttons, named as in the form.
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
  // A brush preset was applied.
  void BrushParametersChanged();
  void DrawingBrushIconModeChanged(bool isDrawingIcon);
  void SetEditorButtonsToNone();
  // Checks the button of a mode (0, 2 to 6) without touching the editor.
  void SetEditorButtonsByMod(EditorMods::Enum mode) override;
  void DisableEraserAndFillButtons();
  void EnableEraserAndFillButtons();
  // The live brush takes the current stroke's paint parameters, in the tick.
  void CopyCurrentVectorLayerParamsToPainter();
  void SelectBrush();
  void SelectEraser();
  void SelectSimpleBrush();
  void SelectFill();
  // Only while the transform button is enabled (not on a vector layer).
  void SelectTransform();
  // The stroke editor's mode buttons (and the Edit menu's tool entries):
  // modes 0, 2, 3, 4, 5 and 6.
  void on_buttonEditorPaint_clicked();
  void on_buttonEditorEdit_clicked();
  void on_buttonEditorSoftSelection_clicked();
  void on_buttonEditorAddRemovePoint_clicked();
  void on_buttonEditorScaleRotate_clicked();
  void on_buttonEditorDrawStart_clicked();
  // Puts the editor into a mode, unless it has no stroke or is in it already.
  void SetEditorMod(EditorMods::Enum mode) override;
  void OnScalableImageStarted();
  void OnScalableImagePlacedOrCanceled();
  void on_buttonEraser_pressed();
  void on_buttonBrushSimple_pressed();
  void on_buttonBrush_pressed();
  void on_buttonFillLayer_pressed();
  void on_buttonTransform_pressed();
  void on_buttonEditVector_pressed();
  void on_buttonFlame_pressed();
  void on_buttonFollow_pressed();
  void on_buttonRibbon_pressed();
  void on_spinboxBrushOpacity_valueChanged(int val);
  void on_spinboxBrushSize_valueChanged(int val);
  void on_spinboxWidth_valueChanged(int val);
  void on_spinboxStep_valueChanged(int val);
  void on_spinboxSoft_valueChanged(int val);
  void on_spinboxSpeed_valueChanged(int val);
  void on_spinboxCenter_valueChanged(int val);
  void on_spinboxFocus_valueChanged(int val);
  void on_spinboxChaos_valueChanged(int val);
  void on_spinboxNoise_valueChanged(int val);
  void on_spinboxDetail_valueChanged(int val);
  void on_spinboxFade_valueChanged(int val);
  void on_spinboxEraserSize_valueChanged(int val);
  void on_spinboxEraserOpacity_valueChanged(int val);
  void on_spinboxEraserHardness_valueChanged(int val);
  void on_spinboxEraserStep_valueChanged(int val);
  void on_spinboxBrushSimpleSize_valueChanged(int val);
  void on_spinboxBrushSimpleOpacity_valueChanged(int val);
  void on_spinboxBrushSimpleHardness_valueChanged(int val);
  void on_spinboxBrushSimpleStep_valueChanged(int val);
  void on_comboboxBrushSimpleBlending_currentIndexChanged(int index);
  void on_comboboxBlending_currentIndexChanged(int index);
  void on_buttonAntiAliasing_toggled(bool checked);
  void on_buttonFill_toggled(bool checked);
  void on_buttonFillVertical_toggled(bool checked);
  void on_buttonFillHorizontal_toggled(bool checked);
  void on_buttonUndo_clicked();
  void on_buttonRedo_clicked();
  void on_buttonZoomIn_clicked();
  void on_buttonZoomOut_clicked();
  void on_buttonZoomReset_clicked();
  void on_sliderZoom_valueChanged(int val);

private:
  QPushButton* EditorButton(int mode) const;
  // What a mode button does: checks it, puts the editor into the mode and
  // forgets a press that missed the stroke.
  void ChooseEditorMode(EditorMods::Enum mode);
  // The layer at a stack position became current.
  void OnCurrentLayerChanged(int position);
  void OnBrushChanged(int brushId);
  void OnScaleChanged(float scale);
  void OnFlameStartDrawing();
  // The editor gets the current editable layer's stroke, or none.
  void SyncEditorWithCurrentLayer();
  // The rows, combos and toggles of the brush pages (first binding adds the
  // listeners, a later one only binds and shows the values again).
  void BindBrushParameters(bool addListeners);
  // A row's pair shows p over inMin..inMax and edits it; the first binding
  // also gives p the pair's listener.
  void BindRow(QSlider* pSlider, QSpinBox* pBox, Parameter* p, int inMin, int inMax, bool firstTime);
  // A spin box's value to the parameter of its row.
  void WriteRow(QSlider* slider, int val);
  // The chain's follow mode, as the three mode buttons set it.
  void SetChainFollowMode(int mode);
  // Posts a zoom request to the painting tick.
  template <typename F>
  void PostViewportRequest(F request);

  std::unique_ptr<Ui_PanelControls> ui;
  ParametersPtrMap mParametersPtrMap;
  bool mInitialized = false;
  // The core our listeners are registered on.
  PainterQtInterface* mListenersOn = nullptr;
  // Sliders highlighted as differing from the current stroke.
  std::vector<QPointer<QSlider>> mHighlightedSliders;
};
