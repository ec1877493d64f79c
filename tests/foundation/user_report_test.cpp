/*
 * Checks that UserReport's error, warning, info and exception reports reach the installed recorder
 * with their kind and text. It also checks that a critical_error is caught as a std::runtime_error
 * with its text intact. Reports made after the recorder is constructed appear in its mSeen in the
 * order they were made.
 */
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "critical_error.h"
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
  // A bad_alloc's text comes out as a fixed phrase, joined to the message after a blank line.
  UserReport::Exception(std::bad_alloc(), "Unable to undo.");
  // The "%1" passes through untouched, so the exception text is not treated as a format string.
  UserReport::Exception(std::runtime_error("disk full %1"), "Save failed.");
  ASSERT_EQ(capture.mSeen.size(), 2u);
  EXPECT_EQ(capture.mSeen[0].kind, UserReport::Kind::Error);
  EXPECT_EQ(capture.mSeen[0].text, "Unable to undo.\n\nError: Not enough memory");
  EXPECT_EQ(capture.mSeen[1].text, "Save failed.\n\nError: disk full %1");
}

// The fatal kind is still a runtime error, so every handler of those shows
// its text; only the top level tells it apart.
TEST(UserReport, CriticalErrorsCarryTheirTextAsRuntimeErrors)
{
  const std::string text = "Could not allocate enough memory for a new canvas.\n\nTry again.";
  try {
    throw critical_error(text);
  } catch (const std::runtime_error& e) {
    EXPECT_NE(dynamic_cast<const critical_error*>(&e), nullptr);
    EXPECT_EQ(std::string(e.what()), text);
    EXPECT_EQ(ExceptionText(e), QString::fromStdString(text));
  }
}

} // namespace
