#pragma once

#include <deque>
#include <functional>
#include <memory>

class PainterQtInterface;

// Steps that change the current layer from a dialog run in the painting
// loop's mid-loop queue, in the order they were posted, and only in a tick
// where the stroke re-render thread is idle (both compose into the canvas);
// otherwise they wait for the next tick. A step posted while the steps run
// (the thread is known idle then) runs at once, nested, as a run-at-once post
// to the queue would.
class IdleLoopSteps
{
public:
  using Step = std::function<void()>;

  IdleLoopSteps();
  ~IdleLoopSteps();

  IdleLoopSteps(IdleLoopSteps const&) = delete;
  IdleLoopSteps& operator=(IdleLoopSteps const&) = delete;

  // Steps still waiting for an earlier painter are dropped.
  void SetPainter(PainterQtInterface* pPainter);
  // Needs a painter.
  void Post(Step step);

  bool IsRunning() const { return mRunning; }
  std::size_t Waiting() const { return mSteps.size(); }

private:
  void PostRun(bool runNow);
  void Run();

  PainterQtInterface* mpPainter = nullptr;
  std::deque<Step> mSteps;
  bool mRunPosted = false;
  bool mRunning = false;
  // The posted runs hold a weak copy: once this object is gone they do nothing.
  std::shared_ptr<IdleLoopSteps*> mSelf;
};
