#pragma once

// Drives the built program under the virtual display as a user would, with
// xdotool: its windows, keys, drags and the Save-as dialog.
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QPoint>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "artwork_content.h"
#include "artwork_file.h"
#include "same_pixels.h"
#include "test_wait.h"
#include "xdo.h"

namespace smoke {

// The first visible window whose title matches the pattern, once it exists.
inline QString WaitForWindow(QString const& pattern)
{
  return Xdo({"search", "--sync", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
}

// The main window: the docks' and canvas's own native windows carry the
// same title, so the widest of the matching windows.
inline QString WaitForMainWindow(QString const& pattern)
{
  QString widest;
  const bool found = WaitUntil([&widest, &pattern] {
    widest.clear();
    int widestWidth = 0;
    for (QString const& id : Xdo({"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts)) {
      for (QString const& line : Xdo({"getwindowgeometry", "--shell", id}).split('\n')) {
        if (line.startsWith("WIDTH=") && line.mid(6).toInt() > widestWidth) {
          widestWidth = line.mid(6).toInt();
          widest = id;
        }
      }
    }
    return widestWidth >= 1000;
  });
  return found ? widest : QString();
}

// Waits until the only visible top-level window is the main window with its
// artwork (its title goes on from the program's title with " | "; the
// splash screen's is the title alone); false after the wait limit. The
// docks' and the canvas's native windows lie deeper and are not looked at.
inline bool WaitForOnlyMainWindows()
{
  return WaitUntil([] {
    for (QString const& id : Xdo({"search", "--maxdepth", "1", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
      if (!Xdo({"getwindowname", id}).startsWith(QStringLiteral("Brenvik 3 | ")))
        return false;
    return true;
  });
}

// The program started with these arguments; killed if it is still running
// when this goes.
class Program
{
public:
  explicit Program(QStringList const& args)
  {
    mProcess.setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("brenvik")));
    mProcess.setArguments(args);
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mProcess.setStandardOutputFile(QProcess::nullDevice());
    mProcess.start();
  }
  ~Program()
  {
    if (mProcess.state() != QProcess::NotRunning) {
      mProcess.kill();
      mProcess.waitForFinished();
    }
  }
  Program(Program const&) = delete;
  Program& operator=(Program const&) = delete;

  bool Started() { return mProcess.waitForStarted(kWaitLimitMs); }
  // The exit code, or -1 when it did not end within the wait limit.
  int Finish()
  {
    if (!mProcess.waitForFinished(kWaitLimitMs))
      return -1;
    return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
  }

private:
  QProcess mProcess;
};

// Types the key sequence into the focused window.
inline void Keys(QString const& window, QString const& keys)
{
  Xdo({"windowfocus", "--sync", window});
  Xdo({"key", "--clearmodifiers", keys});
}

// A press, a drag in small steps and a release, in the window's
// coordinates.
inline void Drag(QString const& window, QPoint from, QPoint to)
{
  Xdo({"windowfocus", "--sync", window});
  Xdo({"mousemove", "--window", window, QString::number(from.x()), QString::number(from.y())});
  Xdo({"mousedown", "1"});
  const int steps = 20;
  for (int i = 1; i <= steps; ++i) {
    const QPoint at = from + (to - from) * i / steps;
    Xdo({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y())});
    QThread::msleep(20);
  }
  Xdo({"mouseup", "1"});
}

// Types the path into the Save-as dialog (its name field has the focus and
// the proposed name selected) and confirms.
inline void SaveAs(QString const& path)
{
  const QString dialog = WaitForWindow(QStringLiteral("^Save as$"));
  ASSERT_FALSE(dialog.isEmpty());
  Xdo({"windowfocus", "--sync", dialog});
  Xdo({"key", "ctrl+a"});
  Xdo({"type", "--delay", "20", path});
  Xdo({"key", "Return"});
}

inline ArtworkContent Read(QString const& path)
{
  ArtworkFile file(nullptr);
  QSize size;
  int layers = 0;
  int safeBoundary = 0;
  ArtworkContent content;
  EXPECT_TRUE(file.ReadInfo(path, size, layers, safeBoundary)) << path.toStdString();
  EXPECT_TRUE(file.ReadContent(path, size.width(), size.height(), content)) << path.toStdString();
  return content;
}

}  // namespace smoke
