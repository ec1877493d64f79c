#pragma once

#include <functional>

class PainterQtInterface;

// Whether the stroke re-render thread is idle, so a painting-loop step may
// compose into the canvas. A painter without the thread counts as idle; a
// thread whose state cannot be asked counts as busy.
bool IsStrokeRepaintIdle(PainterQtInterface* pPainter);

// True when the re-render is idle; otherwise the body is posted to the next
// painting tick, which looks again (the thread composes into the canvas that
// a step about to run reads).
bool WaitForIdleStrokeRepaint(PainterQtInterface* pPainter, std::function<void()> const& body);
