#pragma once

#include <functional>

#include <QImage>

class GLWidget;

// While alive, the frames the canvas paints can be read back before they
// are shown: the canvas swaps its buffers itself when its overlay painter
// ends, so that is turned off and the swap done here, after the read.
class CanvasFrameReader
{
public:
  explicit CanvasFrameReader(GLWidget* pCanvas);
  ~CanvasFrameReader();

  CanvasFrameReader(CanvasFrameReader const&) = delete;
  CanvasFrameReader& operator=(CanvasFrameReader const&) = delete;

  // A frame painted from now on: the second one, since a switch is read
  // once a frame for the next one. Fails the test, and gives a null image,
  // when the frames do not come.
  QImage Next();

private:
  GLWidget* mpCanvas;
  std::function<void()> mOverlays;
  QImage mFrame;
  bool mWanted = false;
  bool mTaken = false;
};
