/*
 * Queues steps and runs them from the painter's main-loop events. Post appends a step and posts a
 * single run, marked by mRunPosted. Run empties the queue only in a tick where the stroke
 * re-render is idle; otherwise it posts itself again. The posted lambdas hold weak copies of
 * mSelf, so replacing it in SetPainter makes runs already posted do nothing.
 */
#include "idle_loop_steps.h"

#include <utility>

#include "debug_assert.h"
#include "painter_interface.h"
#include "scoped_guard.h"
#include "stroke_repaint_idle.h"

IdleLoopSteps::IdleLoopSteps() : mSelf(std::make_shared<IdleLoopSteps*>(this)) {}

IdleLoopSteps::~IdleLoopSteps() = default;

void IdleLoopSteps::SetPainter(PainterQtInterface* pPainter)
{
  if (pPainter == mpPainter)
    return;
  mpPainter = pPainter;
  mSteps.clear();
  // Runs posted to the old painter find nothing to do.
  mSelf = std::make_shared<IdleLoopSteps*>(this);
  mRunPosted = false;
}

void IdleLoopSteps::Post(Step step)
{
  BRENVIK_ASSERT(mpPainter);
  if (mRunning) {
    step();
    return;
  }
  mSteps.push_back(std::move(step));
  if (!mRunPosted)
    PostRun(true);
}

void IdleLoopSteps::PostRun(bool runNow)
{
  mRunPosted = true;
  std::weak_ptr<IdleLoopSteps*> self = mSelf;
  mpPainter->AddMainLoopEvent(
    [self] {
      if (auto alive = self.lock())
        (*alive)->Run();
    },
    runNow);
}

void IdleLoopSteps::Run()
{
  mRunPosted = false;
  if (mSteps.empty())
    return;
  // Not idle: the run is posted again with runNow false, and the queue stays intact for a later
  // tick.
  if (!IsStrokeRepaintIdle(mpPainter)) {
    PostRun(false);
    return;
  }
  mRunning = true;
  // A step that throws leaves the tick; the ones after it wait for the next.
  ScopedGuard guard([this] {
    mRunning = false;
    if (!mSteps.empty() && !mRunPosted)
      PostRun(false);
  });
  while (!mSteps.empty()) {
    Step step = std::move(mSteps.front());
    mSteps.pop_front();
    step();
  }
}
