// The built program under the virtual display, driven as a user would with
// xdotool: drag across the canvas, Save (through Save As, typing a name),
// quit, start again on that document, Save As another name, quit. Both
// documents must hold the new artwork's layers with the stroke on the top
// one, pixel for pixel alike.
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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

namespace {

// One xdotool call; its output without the final line break. Every call that
// waits for a window is bounded by the wait limit.
QString Xdo(QStringList const& args)
{
  QProcess xdo;
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForFinished(kWaitLimitMs)) {
    xdo.kill();
    xdo.waitForFinished();
    ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << " did not finish";
    return QString();
  }
  return QString::fromLocal8Bit(xdo.readAllStandardOutput()).trimmed();
}

// The first visible window whose title matches the pattern, once it exists.
QString WaitForWindow(QString const& pattern)
{
  return Xdo({"search", "--sync", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
}

// The main window: the docks' and canvas's own native windows carry the
// same title, so the widest of the matching windows.
QString WaitForMainWindow(QString const& pattern)
{
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kWaitLimitMs) {
    QString widest;
    int widestWidth = 0;
    for (QString const& id : Xdo({"search", "--onlyvisible", "--name", pattern}).split('\n', Qt::SkipEmptyParts)) {
      for (QString const& line : Xdo({"getwindowgeometry", "--shell", id}).split('\n')) {
        if (line.startsWith("WIDTH=") && line.mid(6).toInt() > widestWidth) {
          widestWidth = line.mid(6).toInt();
          widest = id;
        }
      }
    }
    if (widestWidth >= 1000)
      return widest;
    QThread::msleep(100);
  }
  return QString();
}

// Waits until every visible window with a title is one of the main window's
// own (its title starts with the program's name; the splash screen's does
// not); false after the wait limit.
bool WaitForOnlyMainWindows()
{
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < kWaitLimitMs) {
    bool others = false;
    for (QString const& id : Xdo({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
      others = others || !Xdo({"getwindowname", id}).startsWith(QStringLiteral("Brenvik 3"));
    if (!others)
      return true;
    QThread::msleep(100);
  }
  return false;
}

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
void Keys(QString const& window, QString const& keys)
{
  Xdo({"windowfocus", "--sync", window});
  Xdo({"key", "--clearmodifiers", keys});
}

// A press, a drag in small steps and a release, in the window's
// coordinates.
void Drag(QString const& window, QPoint from, QPoint to)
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
void SaveAs(QString const& path)
{
  const QString dialog = WaitForWindow(QStringLiteral("^Save as$"));
  ASSERT_FALSE(dialog.isEmpty());
  Xdo({"windowfocus", "--sync", dialog});
  Xdo({"key", "ctrl+a"});
  Xdo({"type", "--delay", "20", path});
  Xdo({"key", "Return"});
}

ArtworkContent Read(QString const& path)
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

}  // namespace

TEST(Smoke, SaveReopenSaveAs)
{
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/install_deps.sh)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = dir.filePath(QStringLiteral("first.bva"));
  const QString second = dir.filePath(QStringLiteral("second.bva"));

  {
    Program program({});
    ASSERT_TRUE(program.Started());
    const QString window = WaitForMainWindow(QStringLiteral("^Brenvik 3"));
    ASSERT_FALSE(window.isEmpty());
    // The splash screen stays over the canvas for its close time.
    ASSERT_TRUE(WaitForOnlyMainWindows()) << "the splash screen stays";
    // Across the middle of the canvas, between the docks.
    for (int i = 0; i < 3; ++i)
      Drag(window, QPoint(450, 250 + 40 * i), QPoint(800, 420 - 40 * i));
    // A new artwork has no file: Save asks for one.
    Keys(window, QStringLiteral("ctrl+s"));
    SaveAs(first);
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Brenvik 3 \\| first\\.bva \\| 800 x 600 pixels$")).isEmpty());
    // Saved: quitting asks nothing.
    Keys(window, QStringLiteral("ctrl+q"));
    EXPECT_EQ(program.Finish(), 0);
  }
  ASSERT_TRUE(QFile::exists(first));

  {
    Program program({first});
    ASSERT_TRUE(program.Started());
    const QString window = WaitForWindow(QStringLiteral("^Brenvik 3 \\| first\\.bva \\|"));
    ASSERT_FALSE(window.isEmpty());
    Keys(window, QStringLiteral("ctrl+shift+s"));
    SaveAs(second);
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Brenvik 3 \\| second\\.bva \\|")).isEmpty());
    Keys(window, QStringLiteral("ctrl+q"));
    EXPECT_EQ(program.Finish(), 0);
  }
  ASSERT_TRUE(QFile::exists(second));

  // A new artwork: the stroke's layer over an opaque black one, on a canvas
  // of 800 x 600 with its default safe boundary of 10 %, 70 pixels.
  const ArtworkContent a = Read(first);
  const ArtworkContent b = Read(second);
  ASSERT_EQ(a.layers.size(), 2u);
  ASSERT_EQ(b.layers.size(), 2u);
  const std::vector<ColorAucPremul> transparent(940 * 740, ColorAucPremul(0, 0, 0, 0));
  const std::vector<ColorAucPremul> black(940 * 740, ColorAucPremul(0, 0, 0, 255));
  for (ArtworkContent const* content : {&a, &b}) {
    EXPECT_EQ(content->canvasWidth, 940);
    EXPECT_EQ(content->canvasHeight, 740);
    ASSERT_TRUE(content->layers[0].image && content->layers[1].image);
    EXPECT_FALSE(SamePixels(*content->layers[0].image, transparent)) << "the stroke is not on the top layer";
    EXPECT_TRUE(SamePixels(*content->layers[1].image, black));
  }
  // What the first save kept, the second keeps.
  EXPECT_TRUE(SamePixels(*b.layers[0].image, Pixels(*a.layers[0].image)));
}
