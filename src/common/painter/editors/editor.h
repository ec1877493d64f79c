#pragma once

#include <vector>

#include "coord2d.h"
#include "editor_mods.h"
#include "editor_path.h"

class Action;
class BoundingBoxEditor;
class EditorToolsPanel;
class LayerManager;
class PainterQtInterface;
class QPainter;
class Viewport;
struct Mouse;

// The point editor of the editable stroke on the current layer. In its tool
// modes it hit-tests the stroke's control points and curve under the pointer,
// moves points with a distance falloff (one point, or a soft selection of all
// points near the pointer), inserts and removes points, toggles key points,
// lets the layer's two box editors transform the stroke or its start state,
// chooses the cursor and paints the editing overlay. It records the undo
// steps of key toggles, insertions and removals itself.
//
// Hit tests compare screen positions (the pointer state holds screen pixels);
// edits are in canvas pixels. The editor owns none of what it points to.
class Editor
{
public:
  static constexpr int kPointRadius = 4;          // hit radius of a control point
  static constexpr int kCurveRadius = 10;         // "on the stroke"
  static constexpr int kAddRemoveCurveRadius = 100;
  static constexpr int kSoftSelectionRadius = 25;
  static constexpr int kMarkerSize = 8;

  Editor(PainterQtInterface* pPainter, Mouse* pMouse, LayerManager* pLayers, Viewport* pViewport);
  virtual ~Editor();

  Editor(Editor const&) = delete;
  Editor& operator=(Editor const&) = delete;

  // The stroke of the current layer with its two box editors; all null when
  // the current layer is not editable. The box editors are pointed at the
  // stroke and at its start state.
  void SetPath(EditorPath* pPath, BoundingBoxEditor* pPathBox, BoundingBoxEditor* pChainBox);
  EditorPath* GetPath() const { return mPath; }
  BoundingBoxEditor* GetPathBox() const { return mPathBox; }
  BoundingBoxEditor* GetChainBox() const { return mChainBox; }

  void SetMod(int mode) { mMode = mode; }
  int GetMod() const { return mMode; }
  // Called by the tools panel after a mode change.
  void OnModeChanged() {}
  // Key points of the stroke after a captured point.
  void RefreshKeyPoints();

  // The tools panel, once it binds; null before.
  void SetToolsPanel(EditorToolsPanel* pPanel) { mpToolsPanel = pPanel; }
  EditorToolsPanel* GetToolsPanel() const { return mpToolsPanel; }
  // The point under the pointer (-1 none); the panel clears it.
  int GetActivePointIndex() const { return mHoveredPoint; }
  void SetActivePointIndex(int index) { mHoveredPoint = index; }

  PainterQtInterface* GetPainter() const { return mpPainter; }
  Mouse* GetMouse() const { return mpMouse; }
  LayerManager* GetLayerManager() const { return mpLayers; }
  Viewport* GetViewport() const { return mpViewport; }

  // Press, in the order the canvas widget calls them.
  void BeginSoftSelection();
  bool AnythingLocked();
  void AddRemovePoint();
  void MarkPressOffStroke();
  // Moves; the edit mode returns the point being hovered or dragged, the
  // soft selection whether the selection is empty.
  int MouseMoveEdit();
  bool MouseMoveSoftSelection();
  // Release.
  void ToggleSnapPoint();
  void EndSoftSelection();

  // Flips the key flag of an inner point and records the step.
  void ToggleSnapPointAt(int index);
  // The point under the pointer becomes the hovered point; returns the
  // cursor kind for the point modes.
  int HitTestPoint();
  int GetCursorType();
  void Paint(QPainter& painter);
  void MakePixmapMarkers(QPainter& painter, int size, std::vector<EditorPoint> const& points, bool showKeyPoints,
                         bool deleteMarkers);

  // The control point within the hit radius of the pointer (the nearest,
  // the first on ties), or -1.
  int PointUnderPointer() const;
  // The curve sample nearest to the pointer within the radius, or -1.
  int CurveSampleNear(int radius) const;
  // The pointer lies on the curve at sample j (an inner sample).
  bool PointerOnCurveAt(int j) const;
  Coord2d<float> ToScreen(float x, float y) const;
  // The pointer's last movement in canvas pixels.
  Coord2d<float> CanvasDelta() const;
  // The id of the current layer (-1 without one), named by recorded steps.
  int CurrentLayerId() const;

  int mCursorKind = 2;
  PainterQtInterface* mpPainter;
  Mouse* mpMouse;
  LayerManager* mpLayers;
  Viewport* mpViewport;
  int mHoveredPoint = -1;  // 999 right after an insertion
  std::vector<int> mSelection;
  std::vector<int> mSoftCandidates;
  std::vector<bool> mSavedSnapFlags;
  // An edit changed the stroke since the frame drawing last looked.
  bool mChanged = false;
  EditorPath* mPath = nullptr;
  BoundingBoxEditor* mPathBox = nullptr;
  BoundingBoxEditor* mChainBox = nullptr;
  std::vector<EditorPathDistPoint> mFalloffList;
  std::vector<std::vector<EditorPathDistPoint>> mSelectionFalloffLists;
  int mMode = EditorMods::IDLE;
  // The last press was away from the stroke: the overlay hides.
  bool mPressOffStroke = false;
  bool mSoftDragStarted = false;
  EditorToolsPanel* mpToolsPanel = nullptr;

  // The point under the pointer for the next drag, one for the edit mode and
  // one for the soft selection; shared by every editor.
  static int sEditHoverPoint;
  static int sSoftHoverPoint;

private:
  // Puts back the key flags the soft selection borrowed.
  void RestoreSoftSelectionFlags();
  void ClearSoftSelection();
  void RecordStep(Action* pAction);
};
