#pragma once

#include <string>
#include <vector>

#include <QString>

#include "mouse.h"

class QIODevice;

// Recording and replay of the pointer state the brushes see, one sample per
// painting tick, with the canvas size and the view at the start.
//
// The file is text: a first line "width height offsetX offsetY scale", then
// one line per sample "x y prevX prevY pressX pressY moved button", numbers
// separated by one blank, floats as the standard stream writes them (six
// significant digits). The release position is not kept.
//
// A recording is outside input: a file is read all or nothing, and one with
// a canvas size the program cannot make, a view or position that is not a
// finite number in range, a flag out of range or a line that is not exactly
// its numbers is refused whole.
struct MouseRecorder
{
  // mState
  static constexpr int IDLE = 0;
  static constexpr int RECORDING = 1;
  static constexpr int REPLAYING = 2;

  // Bounds of what a recording may hold: widget positions and view offsets
  // (in pixels, either sign), the view scale, and the number of samples (a
  // few days of ticks).
  static constexpr float kMaxCoordinate = 1.0e6f;
  static constexpr float kMaxScale = 1.0e3f;
  static constexpr int kMaxSamples = 10000000;
  // Longer lines are refused before they are read whole.
  static constexpr int kMaxLineLength = 1024;

  bool IsRecording() const { return mState == RECORDING; }
  bool IsReplaying() const { return mState == REPLAYING; }

  // Creates or replaces the file in one step: a file that cannot be written
  // keeps what it held. False, with the reason in *pError, when it fails.
  bool SaveMouseRecording(std::string const& fileName, QString* pError = nullptr) const;
  // Reads the header and the samples; false, with the reason in *pError,
  // when the file cannot be read or is refused, which leaves the header
  // fields as they were and no samples.
  bool LoadMouseRecording(std::string const& fileName, QString* pError = nullptr);

  // The same on any device (the file's text).
  bool Write(QIODevice& out) const;
  bool Read(QIODevice& in, QString* pError = nullptr);

  std::vector<Mouse> mSamples;
  int mReplayIndex = 0;
  int mCanvasWidth = 0;
  int mCanvasHeight = 0;
  float mViewOffsetX = 0.0f;
  float mViewOffsetY = 0.0f;
  float mViewScale = 0.0f;
  int mState = IDLE;
};
