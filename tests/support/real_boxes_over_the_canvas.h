#pragma once

#include <vector>

#include <QImage>
#include <QString>

#include "message_boxes.h"

class CanvasFrameReader;

// While alive, each message box comes up as a real application-modal box of
// its kind; the three frames the canvas paints behind it are kept before it
// closes.
class RealBoxesOverTheCanvas
{
public:
  explicit RealBoxesOverTheCanvas(CanvasFrameReader& frames);
  ~RealBoxesOverTheCanvas();
  RealBoxesOverTheCanvas(RealBoxesOverTheCanvas const&) = delete;
  RealBoxesOverTheCanvas& operator=(RealBoxesOverTheCanvas const&) = delete;

  void Clear();

  std::vector<MessageBoxKind::Enum> mKinds;
  std::vector<QString> mShown;
  std::vector<QImage> mBehind;

private:
  MessageBoxHook mPrevious;
};
