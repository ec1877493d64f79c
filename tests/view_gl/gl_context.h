#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include <gtest/gtest.h>

// A real GL context made current on an off-screen surface for each test.
class GlTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mContext.create());
    mSurface.setFormat(mContext.format());
    mSurface.create();
    ASSERT_TRUE(mSurface.isValid());
    ASSERT_TRUE(mContext.makeCurrent(&mSurface));
  }
  void TearDown() override { mContext.doneCurrent(); }

  QOpenGLContext mContext;
  QOffscreenSurface mSurface;
};
