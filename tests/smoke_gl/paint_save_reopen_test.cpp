// The built program under the virtual display, driven as a user would with
// xdotool: paint a stroke, quit (answer Y to the save question and type a
// name into Save As), start again on that document, Save As another name,
// quit. Both documents must hold the same layers, pixel for pixel, and the
// stroke.
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "artwork_content.h"
#include "artwork_file.h"
#include "same_pixels.h"

namespace {

// One xdotool call; its output without the final line break. Every call that
// waits for a window is bounded by the timeout.
QString Xdo(QStringList const& args, int timeoutMs = 60000)
{
  QProcess xdo;
  xdo.start(QStringLiteral("xdotool"), args);
  if (!xdo.waitForFinished(timeoutMs)) {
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

void Pause(int ms)
{
  QThread::msleep(static_cast<unsigned long>(ms));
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

  bool Started() { return mProcess.waitForStarted(30000); }
  // The exit code, or -1 when it did not end in time.
  int Finish(int timeoutMs = 120000)
  {
    if (!mProcess.waitForFinished(timeoutMs))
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

TEST(Smoke, PaintSaveReopenSaveAs)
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
    // The title names the canvas size once the painting core exists.
    const QString window = WaitForWindow(QStringLiteral("^Brenvik 3 .*pixels$"));
    ASSERT_FALSE(window.isEmpty());
    // Let the splash screen go.
    Pause(4000);
    const QStringList geometry = Xdo({"getwindowgeometry", "--shell", window}).split('\n');
    int width = 0;
    int height = 0;
    for (QString const& line : geometry) {
      if (line.startsWith("WIDTH="))
        width = line.mid(6).toInt();
      if (line.startsWith("HEIGHT="))
        height = line.mid(7).toInt();
    }
    ASSERT_GT(width, 200);
    ASSERT_GT(height, 200);

    // A stroke across the middle of the window, over the canvas.
    Xdo({"windowfocus", "--sync", window});
    Xdo({"mousemove", "--window", window, QString::number(width / 2 - 60), QString::number(height / 2)});
    Pause(300);
    Xdo({"mousedown", "1"});
    for (int step = 0; step <= 24; ++step) {
      Xdo({"mousemove", "--window", window, QString::number(width / 2 - 60 + 5 * step),
           QString::number(height / 2 + (step % 6) * 3)});
      Pause(40);
    }
    Xdo({"mouseup", "1"});
    Pause(1000);

    // Quit: the unsaved artwork asks first; Y saves through Save As.
    Keys(window, QStringLiteral("ctrl+q"));
    const QString question = WaitForWindow(QStringLiteral("^Brenvik$"));
    ASSERT_FALSE(question.isEmpty());
    Xdo({"windowfocus", "--sync", question});
    Xdo({"key", "y"});
    SaveAs(first);
    EXPECT_EQ(program.Finish(), 0);
  }
  ASSERT_TRUE(QFile::exists(first));

  {
    Program program({first});
    ASSERT_TRUE(program.Started());
    const QString window = WaitForWindow(QStringLiteral("^Brenvik 3 \\| first\\.bva \\|"));
    ASSERT_FALSE(window.isEmpty());
    Pause(4000);
    Keys(window, QStringLiteral("ctrl+shift+s"));
    SaveAs(second);
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Brenvik 3 \\| second\\.bva \\|")).isEmpty());
    // Saved: quitting asks nothing.
    Keys(window, QStringLiteral("ctrl+q"));
    EXPECT_EQ(program.Finish(), 0);
  }
  ASSERT_TRUE(QFile::exists(second));

  const ArtworkContent a = Read(first);
  const ArtworkContent b = Read(second);
  ASSERT_EQ(a.layers.size(), b.layers.size());
  ASSERT_FALSE(a.layers.empty());
  bool stroke = false;
  for (size_t i = 0; i < a.layers.size(); ++i) {
    ASSERT_TRUE(a.layers[i].image && b.layers[i].image) << "layer " << i;
    EXPECT_TRUE(SamePixels(*b.layers[i].image, Pixels(*a.layers[i].image))) << "layer " << i;
  }
  // The new artwork's top layer is transparent: whatever it holds is the stroke.
  for (ColorAucPremul const& pixel : Pixels(*a.layers[0].image))
    stroke = stroke || pixel.A != 0;
  EXPECT_TRUE(stroke) << "the top layer holds no stroke";
}
