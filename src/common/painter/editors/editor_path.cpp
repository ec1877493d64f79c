#include "editor_path.h"

EditorPath::EditorPath(Viewport* pViewport)
  : mViewport(pViewport), mFirstFrameStrings(std::make_unique<StringVec>()),
    mFirstFrameMouse(std::make_unique<Mouse>())
{
}

EditorPath::~EditorPath() = default;

void EditorPath::SetFirstFrameStrings(StringVec const& frame, float scale, Coord2d<float> offset)
{
  *mFirstFrameStrings = frame;
  mFirstFrameStrings->ScreenToCanvas(scale, offset);
}

void EditorPath::SetFirstFrameMouse(Mouse const& mouse, float scale, Coord2d<float> offset)
{
  *mFirstFrameMouse = mouse;
  for (Coord2d<float>* p : {&mFirstFrameMouse->pos, &mFirstFrameMouse->pos_prev, &mFirstFrameMouse->pos_press,
                            &mFirstFrameMouse->pos_release}) {
    p->x = p->x / scale - offset.x;
    p->y = p->y / scale - offset.y;
  }
}
