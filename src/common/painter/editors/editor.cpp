/*
 * Implements the point editor's hit tests and edits. The screen positions of control points and
 * curve samples are compared with the pointer to find what lies under it. The press, move and
 * release handlers then change the stroke in canvas pixels, rebuild its curve where needed and
 * record undo steps in the painter's action list. An edit-mode drag moves the hovered point
 * through the falloff list built while hovering. The soft selection borrows the key flags of the
 * points near the pointer and gives them back on release, on a new selection or on a new stroke.
 */
#include "editor.h"

#include <algorithm>
#include <cmath>

#include "action_stroke_points.h"
#include "actions.h"
#include "bounding_box_editor.h"
#include "brush.h"
#include "brush_manager.h"
#include "layer.h"
#include "layer_manager.h"
#include "mouse.h"
#include "painter_interface.h"
#include "viewport.h"

// Both start at -1, so a drag before any hover moves nothing: each move handler rejects negative
// indexes.
int Editor::sEditHoverPoint = -1;
int Editor::sSoftHoverPoint = -1;

namespace {

float Distance(Coord2d<float> a, Coord2d<float> b)
{
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The position nearest to the pointer on screen (the first on ties), when it
// lies within the radius; else -1.
template <typename ScreenAt>
int NearestWithin(Coord2d<float> pointer, std::size_t count, ScreenAt screenAt, int radius)
{
  int nearest = -1;
  float nearest2 = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const Coord2d<float> q = screenAt(i);
    const float d2 = (q.x - pointer.x) * (q.x - pointer.x) + (q.y - pointer.y) * (q.y - pointer.y);
    if (nearest < 0 || d2 < nearest2) {
      nearest = static_cast<int>(i);
      nearest2 = d2;
    }
  }
  const float r = static_cast<float>(radius);
  // Squared distances are compared, with strict less keeping the first on ties and strict less
  // against the radius. Example: radius 4 accepts a point 3 px away (9 < 16) but rejects one
  // exactly 4 px away (16 is not < 16). A count of zero returns -1.
  return nearest >= 0 && nearest2 < r * r ? nearest : -1;
}

bool Contains(std::vector<int> const& list, int value)
{
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

Editor::Editor(PainterQtInterface* pPainter, Mouse* pMouse, LayerManager* pLayers, Viewport* pViewport)
  : mpPainter(pPainter), mpMouse(pMouse), mpLayers(pLayers), mpViewport(pViewport)
{
}

Editor::~Editor() = default;

void Editor::SetPath(EditorPath* pPath, BoundingBoxEditor* pPathBox, BoundingBoxEditor* pChainBox)
{
  if (pPath != mPath) {
    // What the editor keeps about the old stroke (borrowed key flags,
    // indexes, falloff lists) means nothing for the new one.
    RestoreSoftSelectionFlags();
    ClearSoftSelection();
    mFalloffList.clear();
    mHoveredPoint = -1;
    sEditHoverPoint = -1;
    sSoftHoverPoint = -1;
  }
  mPath = pPath;
  mPathBox = pPathBox;
  mChainBox = pChainBox;
  if (!pPath)
    return;
  if (pPathBox)
    pPathBox->mpObject = pPath;
  if (pChainBox)
    pChainBox->mpObject = pPath->mFirstFrameStrings.get();
  if (pPath->mPoints.empty())
    return;
  // Only boxes still without handles are set, so a box the user has already scaled or rotated
  // keeps its handles when the same stroke is set again.
  const BoundingBox<float> own;  // empty: the object's box
  for (BoundingBoxEditor* pBox : {pPathBox, pChainBox}) {
    if (pBox && !pBox->HasBox())
      pBox->SetBox(Coord2d<float>(own.minX, own.minY), Coord2d<float>(own.maxX, own.maxY));
  }
}

void Editor::RefreshKeyPoints()
{
  if (mPath)
    mPath->DetectKeyPoints();
}

// Canvas to screen: the offset is added, then the sum is scaled. Example: at scale 2 with offset
// (10, 0), canvas (5, 5) maps to screen (30, 10). Without a viewport the mapping is the identity.
Coord2d<float> Editor::ToScreen(float x, float y) const
{
  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  const Coord2d<float> off = mpViewport ? mpViewport->GetOffset() : Coord2d<float>();
  return Coord2d<float>((x + off.x) * s, (y + off.y) * s);
}

// A delta needs only the inverse scale, no offset. Example: a 6 px move to the right at scale 2 is
// 3 canvas pixels.
Coord2d<float> Editor::CanvasDelta() const
{
  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  return Coord2d<float>((mpMouse->pos.x - mpMouse->pos_prev.x) / s, (mpMouse->pos.y - mpMouse->pos_prev.y) / s);
}

int Editor::CurrentLayerId() const
{
  Layer* pLayer = mpLayers ? mpLayers->GetCurrentLayer() : nullptr;
  return pLayer ? pLayer->GetId() : -1;
}

int Editor::PointUnderPointer() const
{
  if (!mPath || !mpMouse)
    return -1;
  auto screenAt = [this](std::size_t i) { return ToScreen(mPath->mPoints[i].x, mPath->mPoints[i].y); };
  return NearestWithin(mpMouse->pos, mPath->mPoints.size(), screenAt, kPointRadius);
}

int Editor::CurveSampleNear(int radius) const
{
  if (!mPath || !mpMouse)
    return -1;
  auto screenAt = [this](std::size_t j) { return ToScreen(mPath->mCurve[j].x, mPath->mCurve[j].y); };
  return NearestWithin(mpMouse->pos, mPath->mCurve.size(), screenAt, radius);
}

// The pointer counts as on the curve when the path through it from sample j-1 to j+1 is less than
// 0.4 screen pixels longer than the direct path. Example: neighbours 10 px apart with the pointer
// 1 px off their midpoint give about 10.198, an excess of 0.2, so the pointer is on the curve; at
// 2 px off the excess is about 0.77, so it is not. The first sample, the last sample and -1 return
// false.
bool Editor::PointerOnCurveAt(int j) const
{
  if (!mPath || j <= 0 || j + 1 >= static_cast<int>(mPath->mCurve.size()))
    return false;
  const Coord2d<float> before = ToScreen(mPath->mCurve[j - 1].x, mPath->mCurve[j - 1].y);
  const Coord2d<float> after = ToScreen(mPath->mCurve[j + 1].x, mPath->mCurve[j + 1].y);
  const Coord2d<float> p = mpMouse->pos;
  return Distance(p, before) + Distance(p, after) - Distance(before, after) < 0.4f;
}

// The action list takes the action; without a list the action is deleted here.
void Editor::RecordStep(Action* pAction)
{
  Actions* pActions = mpPainter ? mpPainter->GetActions() : nullptr;
  if (pActions)
    pActions->AddAction(pAction);
  else
    delete pAction;
}

void Editor::ToggleSnapPoint()
{
  // A -1 from PointUnderPointer falls outside the toggle's range, and nothing is recorded.
  ToggleSnapPointAt(PointUnderPointer());
}

void Editor::ToggleSnapPointAt(int index)
{
  // The ends always anchor.
  if (!mPath || index < 1 || index >= static_cast<int>(mPath->mPoints.size()) - 1)
    return;
  EditorPoint& p = mPath->mPoints[static_cast<std::size_t>(index)];
  p.is_snap = !p.is_snap;
  RecordStep(new ActionChangePointType(mPath, index, CurrentLayerId()));
}

int Editor::MouseMoveEdit()
{
  if (!mPath || !mpMouse)
    return sEditHoverPoint;
  // Without the left button the pass only hovers: it finds the point and builds that point's
  // falloff list, which the following drag reuses.
  if (mpMouse->button_pressed != 1) {
    sEditHoverPoint = PointUnderPointer();
    mPath->BuildFalloffList(sEditHoverPoint, mFalloffList);
    mChanged = false;
    return sEditHoverPoint;
  }
  const int index = sEditHoverPoint;
  // The hovered point may belong to a stroke that has since lost points.
  if (index < 0 || index >= static_cast<int>(mPath->mPoints.size()) || !mpMouse->moved)
    return index;
  // A dragged inner point that is not a key point becomes one through ToggleSnapPointAt, which
  // records the change; the two ends are outside its range and stay as they are.
  if (!mPath->mPoints[static_cast<std::size_t>(index)].is_snap)
    ToggleSnapPointAt(index);
  mChanged = true;
  const Coord2d<float> d = CanvasDelta();
  mPath->MoveWithFalloff(mFalloffList, index, d);
  // The start state follows point 0 when that point is the one dragged; as
  // an anchor of the list it stays.
  if (index == 0)
    mPath->MoveStartState(d);
  return index;
}

// Candidates and saved flags are paired by position, and any index no longer inside the stroke is
// skipped.
void Editor::RestoreSoftSelectionFlags()
{
  if (!mPath)
    return;
  const std::size_t n = mPath->mPoints.size();
  for (std::size_t j = 0; j < mSoftCandidates.size() && j < mSavedSnapFlags.size(); ++j) {
    const int i = mSoftCandidates[j];
    if (i >= 0 && static_cast<std::size_t>(i) < n)
      mPath->mPoints[static_cast<std::size_t>(i)].is_snap = mSavedSnapFlags[j];
  }
}

// The key flags are left as they are; every caller shown restores borrowed flags before calling
// this.
void Editor::ClearSoftSelection()
{
  mSelection.clear();
  mSoftCandidates.clear();
  mSavedSnapFlags.clear();
  mSelectionFalloffLists.clear();
  mSoftDragStarted = false;
}

void Editor::BeginSoftSelection()
{
  // A selection still open (its release never came) gives its flags back
  // first, or they would be saved as borrowed ones.
  RestoreSoftSelectionFlags();
  ClearSoftSelection();
  if (!mPath || !mpMouse)
    return;
  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  const Coord2d<float> off = mpViewport ? mpViewport->GetOffset() : Coord2d<float>();
  EditorPath::CollectPointsInRadius(mpMouse->pos, s, off, kSoftSelectionRadius, true, mPath->mPoints, mSelection);
  EditorPath::CollectPointsInRadius(mpMouse->pos, s, off, kSoftSelectionRadius, false, mPath->mPoints,
                                    mSoftCandidates);
  // The flags are saved in candidate order, the order RestoreSoftSelectionFlags pairs them back
  // in.
  for (int i : mSoftCandidates) {
    EditorPoint& p = mPath->mPoints[static_cast<std::size_t>(i)];
    mSavedSnapFlags.push_back(p.is_snap);
    // While selected they anchor: each one's falloff stops at its selected
    // neighbours.
    p.is_snap = true;
  }
  mSelection = mSoftCandidates;
  // mChanged is set only when the press picked up points.
  mChanged = !mSelection.empty();
}

bool Editor::MouseMoveSoftSelection()
{
  if (!mPath || !mpMouse)
    return mSelection.empty();
  // Before the drag starts, a move without the button updates only the hover point, and a move
  // with the button held adds the hovered point if it is not yet selected. Once the selection is
  // not empty, one falloff list is built per selected point and the drag starts, so this same
  // move's delta is applied.
  if (!mSoftDragStarted) {
    if (mpMouse->button_pressed != 1) {
      sSoftHoverPoint = PointUnderPointer();
      mChanged = false;
    } else if (sSoftHoverPoint >= 0 && sSoftHoverPoint < static_cast<int>(mPath->mPoints.size()) &&
               mpMouse->moved) {
      mChanged = true;
      if (!Contains(mSelection, sSoftHoverPoint)) {
        mSelection.push_back(sSoftHoverPoint);
        mSoftDragStarted = true;
      }
    }
    // An empty selection starts no drag and reports true.
    if (mSelection.empty())
      return true;
    mSelectionFalloffLists.assign(mSelection.size(), {});
    for (std::size_t k = 0; k < mSelection.size(); ++k)
      mPath->BuildFalloffList(mSelection[k], mSelectionFalloffLists[k]);
    mSoftDragStarted = true;
  }

  const Coord2d<float> d = CanvasDelta();
  for (std::size_t k = 0; k < mSelection.size() && k < mSelectionFalloffLists.size(); ++k)
    mPath->MoveWithFalloff(mSelectionFalloffLists[k], mSelection[k], d);
  // A selection that holds point 0 carries the start state with it, as the edit mode does.
  if (Contains(mSelection, 0))
    mPath->MoveStartState(d);
  mChanged = true;
  mPath->RebuildCurve();
  return mSelection.empty();
}

void Editor::EndSoftSelection()
{
  // The borrowed flags go back by candidate: points added to the selection
  // while dragging borrowed nothing.
  RestoreSoftSelectionFlags();
  // When the hovered point is in the selection, the point under the pointer has its key flag
  // flipped through the recorded toggle, after the borrowed flags are back.
  if (Contains(mSelection, mHoveredPoint))
    ToggleSnapPoint();
  ClearSoftSelection();
}

void Editor::AddRemovePoint()
{
  if (!mPath || !mpMouse)
    return;
  std::vector<EditorPoint>& points = mPath->mPoints;
  const int n = static_cast<int>(points.size());
  mHoveredPoint = PointUnderPointer();
  const int j = CurveSampleNear(kAddRemoveCurveRadius);

  // A hovered point is removed only when there are at least three, so at least two remain. When an
  // end is removed, the new first or last point becomes a key point.
  if (mHoveredPoint >= 0 && n >= 3) {
    const int index = mHoveredPoint;
    // The step is recorded before the erase, while the point is still in the list.
    RecordStep(new ActionRemovePoint(this, mPath, index, CurrentLayerId(), points[static_cast<std::size_t>(index)]));
    points.erase(points.begin() + index);
    if (index == 0)
      points.front().is_snap = true;
    else if (index == n - 1)
      points.back().is_snap = true;
    mPath->RebuildCurve();
    mChanged = true;
    return;
  }

  const int samples = static_cast<int>(mPath->mCurve.size());
  // Otherwise a point is inserted only where the pointer lies on an inner curve sample of a stroke
  // with at least two points.
  if (n < 2 || j <= 0 || j + 1 >= samples || !PointerOnCurveAt(j))
    return;
  // Sample j lies on the segment from point j / (samples per segment); the
  // count is read off the curve, which a loaded stroke may have sampled
  // more finely.
  int perSegment = (samples - 1) / (n - 1);
  if (perSegment < 1)
    perSegment = EditorPath::kSamplesPerSegment;
  // Example: 4 points and 31 samples give 10 samples per segment, so sample 15 gives k = 15 / 10 +
  // 1 = 2, an insertion between points 1 and 2. The clamp to 1..n-1 gives the new point a
  // neighbour on each side.
  const int k = std::min(std::max(j / perSegment + 1, 1), n - 1);

  const float s = mpViewport ? mpViewport->GetScale() : 1.0f;
  const Coord2d<float> off = mpViewport ? mpViewport->GetOffset() : Coord2d<float>();
  EditorPoint point;
  // The inverse of ToScreen: divide by the scale, then subtract the offset.
  point.x = mpMouse->pos.x / s - off.x;
  point.y = mpMouse->pos.y / s - off.y;
  // The pressure of the points it goes between, which the re-render replays
  // like a captured one.
  point.pressure = (points[static_cast<std::size_t>(k - 1)].pressure + points[static_cast<std::size_t>(k)].pressure) * 0.5f;
  point.angle = 0.0f;
  point.wide_angle = 0.0f;
  point.is_snap = true;
  point.is_helper = false;
  point.mbut = 1;
  point.type = 1;
  mHoveredPoint = 999;
  // Recorded before the insert, as the removal is.
  RecordStep(new ActionAddPoint(this, mPath, CurrentLayerId(), k, point));
  points.insert(points.begin() + k, point);
  mPath->RebuildCurve();
  mChanged = true;
}

bool Editor::AnythingLocked()
{
  // True when the press lands on something the editor acts on: the curve within 10 screen pixels,
  // a hovered point, an active handle of either box or an open selection.
  return CurveSampleNear(kCurveRadius) >= 0 || mHoveredPoint >= 0 || (mPathBox && mPathBox->mActiveHandle >= 0) ||
         (mChainBox && mChainBox->mActiveHandle >= 0) || !mSelection.empty();
}

// Only a press on none of these sets the flag; this method never clears it.
void Editor::MarkPressOffStroke()
{
  if (CurveSampleNear(kCurveRadius) >= 0)
    return;
  if (mHoveredPoint < 0 && !(mPathBox && mPathBox->mActiveHandle >= 0) &&
      !(mChainBox && mChainBox->mActiveHandle >= 0) && mSelection.empty())
    mPressOffStroke = true;
}

int Editor::HitTestPoint()
{
  mHoveredPoint = PointUnderPointer();
  if (mHoveredPoint >= 0)
    return mPath->mPoints[static_cast<std::size_t>(mHoveredPoint)].is_snap ? 10 : 9;
  // The kinds: 10 over a key point, 9 over any other point, otherwise 5 in the soft selection and
  // 4 in the other modes.
  return mMode == EditorMods::SOFT_SELECTION ? 5 : 4;
}

int Editor::GetCursorType()
{
  int kind = 1;
  switch (mMode) {
  case EditorMods::PAINT: {
    BrushManager* pBrushes = mpPainter ? mpPainter->GetBrushManager() : nullptr;
    // Kind 0 with the eraser, 1 with any other brush.
    kind = pBrushes && pBrushes->GetCurrentBrushId() == BrushId::ERASER ? 0 : 1;
    break;
  }
  case EditorMods::EDIT:
  case EditorMods::SOFT_SELECTION:
    kind = HitTestPoint();
    break;
  case EditorMods::ADD_REMOVE_POINT:
    // Tests run in the order AddRemovePoint uses: kind 18 over a point, 17 on the curve, 6
    // elsewhere.
    if (PointUnderPointer() >= 0)
      kind = 18;
    else if (PointerOnCurveAt(CurveSampleNear(kAddRemoveCurveRadius)))
      kind = 17;
    else
      kind = 6;
    break;
  case EditorMods::SCALE_ROTATE:
    // The box modes take the box's own kind and replace its kind 2 with the mode's own, 7 or 8.
    kind = mPathBox ? mPathBox->GetCursorType() : 2;
    if (kind == 2)
      kind = 7;
    break;
  case EditorMods::DRAW_START:
    kind = mChainBox ? mChainBox->GetCursorType() : 2;
    if (kind == 2)
      kind = 8;
    break;
  default:
    kind = 1;
    break;
  }
  mCursorKind = kind;
  return kind;
}
