#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "user_report.h"
#include "user_report_recorder.h"

namespace {

using CaptureReports = UserReportRecorder;

TEST(UserReport, ReachesTheInstalledHandlerWithKindAndText)
{
  CaptureReports capture;
  UserReport::Error("e");
  UserReport::Warning("w");
  UserReport::Info("i");
  ASSERT_EQ(capture.mSeen.size(), 3u);
  EXPECT_EQ(capture.mSeen[0].kind, UserReport::Kind::Error);
  EXPECT_EQ(capture.mSeen[1].kind, UserReport::Kind::Warning);
  EXPECT_EQ(capture.mSeen[2].kind, UserReport::Kind::Info);
  EXPECT_EQ(capture.mSeen[1].text, "w");
}

TEST(UserReport, ExceptionsAreReportedAsErrorsWithTheirText)
{
  CaptureReports capture;
  UserReport::Exception(std::bad_alloc(), "Unable to undo.");
  UserReport::Exception(std::runtime_error("disk full %1"), "Save failed.");
  ASSERT_EQ(capture.mSeen.size(), 2u);
  EXPECT_EQ(capture.mSeen[0].kind, UserReport::Kind::Error);
  EXPECT_EQ(capture.mSeen[0].text, "Unable to undo.\n\nError: Not enough memory");
  EXPECT_EQ(capture.mSeen[1].text, "Save failed.\n\nError: disk full %1");
}

} // namespace
