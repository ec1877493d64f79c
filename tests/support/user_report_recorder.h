#pragma once

#include <utility>
#include <vector>

#include <QString>

#include "user_report.h"

// While alive, what the painting core reports to the user is recorded
// instead of written out.
class UserReportRecorder
{
public:
  struct Report
  {
    UserReport::Kind kind;
    QString text;
  };

  UserReportRecorder()
  {
    mPrevious = UserReport::SetHandler(
      [this](UserReport::Kind kind, const QString& text) { mSeen.push_back({kind, text}); });
  }
  ~UserReportRecorder() { UserReport::SetHandler(std::move(mPrevious)); }

  UserReportRecorder(const UserReportRecorder&) = delete;
  UserReportRecorder& operator=(const UserReportRecorder&) = delete;

  std::vector<Report> mSeen;

private:
  UserReport::Handler mPrevious;
};
