#pragma once

class PainterQtInterface;

// Whether the stroke re-render thread is idle, so a painting-loop step may
// compose into the canvas. A painter without the thread counts as idle; a
// thread whose state cannot be asked counts as busy.
bool IsStrokeRepaintIdle(PainterQtInterface* pPainter);
