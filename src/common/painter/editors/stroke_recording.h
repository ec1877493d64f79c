#pragma once

class BrushFlame;
class Editor;
class Gradient;
class MousePosBuffer;
class Palette;
class Viewport;
struct Mouse;

// What the painting loop records of a flame stroke on an editable layer, once
// per tick while the flame brush draws and the editor paints (modes 0 and 1),
// after it has pushed this tick's canvas position into the position buffer
// and before the brush updates.
//
// On the stroke's first tick (the stroke has no points yet) the start state
// that a replay begins from: the chain's oldest frame and oldest pointer
// sample in canvas pixels, its seed, the view scale and the paint settings;
// then the buffered older positions as points. Every tick then appends the
// current position with the tablet pressure and the button, refreshes the key
// points and refits the stroke's box editor. Returns true on the first tick,
// when the caller announces the stroke's new paint settings.
bool RecordStrokeTick(Editor& editor, BrushFlame const& flame, Palette& palette, Gradient const& gradient,
                      Viewport const& viewport, MousePosBuffer const& positions, Mouse const& mouse, float pressure);
