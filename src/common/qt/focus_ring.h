#pragma once

class QPainter;
class QPalette;
class QRect;

// The mark of keyboard focus where the application's style draws no focus
// frames: a ring in the highlight colour on the rectangle's edge, with a
// light line inside, so that it stands out on a highlight-coloured area too.
void DrawFocusRing(QPainter& painter, QRect const& rect, QPalette const& palette);
