#pragma once

#include <QColor>
#include <QMainWindow>

#include "gradient.h"

class GLWidget;

// What the main window does for its canvas, in a small window for tests:
// it registers as the parent of message boxes before it makes the canvas,
// sets the canvas's four callbacks before the first show (building the core
// asks for the current gradient), asks for the periodic update once, and
// clears the start-up flag as the splash screen's close does.
class CanvasTestShell : public QMainWindow
{
  Q_OBJECT

public:
  // withGradient false leaves the gradient callback unset.
  explicit CanvasTestShell(bool withGradient = true);
  ~CanvasTestShell() override;

  // Shows the window, which builds the painting core, and waits until it is
  // on screen. False when the program would have to end: the canvas says why.
  bool Start();

  GLWidget* Canvas() const { return mpCanvas; }

  Gradient mGradient;
  QColor mBasicColor;
  int mSelectCurrentLayerCalls = 0;

private:
  GLWidget* mpCanvas;
};
