/*
 * Checks that a freshly built stroke repaint thread carries its names, its owning core and an
 * empty stroke, that its mutex can be taken twice by one thread, and that Stop on a thread that
 * never started returns at once with mStop set.
 */
#include <gtest/gtest.h>

#include "editor_path.h"
#include "headless_core.h"
#include "stroke_repaint_thread.h"

namespace
{
TEST(RepaintThread, NamedMutexIsRecursiveAndStopOnAnIdleThreadReturnsAtOnce)
{
  HeadlessCore core;
  StrokeRepaintThread& thread = *core->GetStrokeRepaintThread();
  EXPECT_EQ(QStringLiteral("StrokeRepaintThreadMutex"), thread.mMutex.mName);
  EXPECT_EQ("StrokeRepaintThread", thread.mName);
  EXPECT_EQ(core.mpCore.get(), static_cast<PainterCore*>(thread.mpPainter));
  ASSERT_NE(nullptr, thread.mpPath);
  EXPECT_TRUE(thread.mpPath->mPoints.empty());
  // The tick and the bodies it runs both take it.
  thread.mMutex.lock();
  // tryLock succeeds while this same thread already holds the mutex, so two unlocks are needed to
  // release it.
  EXPECT_TRUE(thread.mMutex.tryLock());
  thread.mMutex.unlock();
  thread.mMutex.unlock();

  EXPECT_FALSE(thread.IsRunning());
  thread.Stop();
  EXPECT_TRUE(thread.mStop);
  EXPECT_FALSE(thread.IsRunning());
}
} // namespace
