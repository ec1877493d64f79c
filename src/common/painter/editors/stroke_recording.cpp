/*
 * Records each painting tick into the editor's current path so that a flame stroke can be replayed
 * later. The recorder fills the path's start state only while the path has no points, then appends
 * the newest buffered position on every call. It does nothing and returns false when there is no
 * path or the buffer is empty.
 */
#include "stroke_recording.h"

#include <cfloat>
#include <cstdint>

#include "bounding_box_editor.h"
#include "brush_flame.h"
#include "color_qt.h"
#include "editor.h"
#include "gradient.h"
#include "mouse.h"
#include "mouse_pos_buffer.h"
#include "palette.h"
#include "viewport.h"

namespace {

// Older buffered positions get pressure 0, button 0 and type 0; only the current tick's point
// carries real input and type 1.
EditorPoint CapturedPoint(Coord2d<float> position, float pressure, int button, int type)
{
  EditorPoint p;
  p.x = position.x;
  p.y = position.y;
  p.pressure = pressure;
  p.mbut = button;
  p.type = type;
  return p;
}

}  // namespace

bool RecordStrokeTick(Editor& editor, BrushFlame const& flame, Palette& palette, Gradient const& gradient,
                      Viewport const& viewport, MousePosBuffer const& positions, Mouse const& mouse, float pressure)
{
  EditorPath* pPath = editor.GetPath();
  if (!pPath || positions.GetSize() == 0)
    return false;
  const bool first = pPath->mPoints.empty();
  if (first) {
    const float scale = viewport.GetScale();
    const Coord2d<float> offset = viewport.GetOffset();
    // The replay restores this frame as the chain's newest and steps it
    // through the buffered positions, which brings it to this very tick.
    pPath->SetFirstFrameMouse(flame.mStrings.GetMouseSample(0), scale, offset);
    pPath->SetFirstFrameStrings(flame.mStrings.GetFrame(0), scale, offset);
    pPath->mStringSeed = static_cast<uint32_t>(flame.mStrings.mSeed);
    pPath->mViewportScale = scale;
    pPath->mPaintParams.Set(flame.mParameters, flame.mStrings.mParameters, gradient,
                            ColorFromRgba(palette.GetBasicColor()),
                            palette.GetParameters().GetBool(PaletteParameterIds::USE_GRADIENT)->mValue);
    // Every position except the newest: with 4 buffered, indices 0 to 2 go in here and index 3 is
    // appended below.
    for (int i = 0; i + 1 < positions.GetSize(); ++i)
      pPath->mPoints.push_back(CapturedPoint(positions[i], 0.0f, 0, 0));
  }
  pPath->mPoints.push_back(CapturedPoint(positions[positions.GetSize() - 1], pressure, mouse.button_pressed, 1));
  editor.RefreshKeyPoints();
  if (BoundingBoxEditor* pBox = editor.GetPathBox()) {
    // Min above max: the box editor takes the stroke's own box.
    pBox->SetBox(Coord2d<float>(FLT_MAX, FLT_MAX), Coord2d<float>(-FLT_MAX, -FLT_MAX));
  }
  return first;
}
