#pragma once

#include <vector>

#include "mouse.h"

// Recording and replay of the pointer state the brushes see, one sample per
// painting tick, with the canvas size and the view at the start.
struct MouseRecorder
{
  // mState
  static constexpr int IDLE = 0;
  static constexpr int RECORDING = 1;
  static constexpr int REPLAYING = 2;

  bool IsRecording() const { return mState == RECORDING; }
  bool IsReplaying() const { return mState == REPLAYING; }

  std::vector<Mouse> mSamples;
  int mReplayIndex = 0;
  int mCanvasWidth = 0;
  int mCanvasHeight = 0;
  float mViewOffsetX = 0.0f;
  float mViewOffsetY = 0.0f;
  float mViewScale = 0.0f;
  int mState = IDLE;
};
