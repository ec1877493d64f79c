#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFont>
#include <QProcess>
#include <QProcessEnvironment>
#include <QGLFormat>
#include <QLocale>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "app_location_file.h"
#include "app_instance.h"
#include "application.h"
#include "application_paths.h"
#include "auto_saver.h"
#include "core_painter.h"
#include "critical_error.h"
#include "general_style.h"
#include "message_box_recorder.h"
#include "data_home_sandbox.h"
#include "settings_sandbox.h"
#include "splash_screen.h"
#include "startup.h"
#include "test_files.h"
#include "test_wait.h"
#include "user_report.h"

namespace {


SplashScreen* FindSplash()
{
  for (QWidget* pWidget : QApplication::topLevelWidgets())
    if (auto* pSplash = qobject_cast<SplashScreen*>(pWidget))
      return pSplash;
  return nullptr;
}

QString SplashState()
{
  SplashScreen* pSplash = FindSplash();
  if (!pSplash)
    return QStringLiteral("no splash");
  return pSplash->findChild<QTimer*>(QStringLiteral("closeTimer")) ? QStringLiteral("splash armed")
                                                                   : QStringLiteral("splash waiting");
}

class ShowSpy : public QObject
{
public:
  explicit ShowSpy(std::function<void()> onShow) : mOnShow(std::move(onShow)) {}
  bool eventFilter(QObject*, QEvent* pEvent) override
  {
    if (pEvent->type() == QEvent::Show)
      mOnShow();
    return false;
  }

private:
  std::function<void()> mOnShow;
};

// What a test lets the stand-in main window do at each call from start-up.
struct WindowHooks
{
  std::function<void(QWidget&)> onStartPeriodicUpdate;
  std::function<void(QWidget&)> onParseArgs;
  std::function<void(QWidget&)> onSplashClosed;
  std::function<void(QWidget&)> onOpen;
};

// Stands in for the main window: a plain widget that registers itself as the
// message boxes' parent, as the real one does, and logs every call.
class FakeMainWindow : public StartupMainWindow
{
public:
  FakeMainWindow(QStringList& log, WindowHooks hooks)
    : mLog(log), mHooks(std::move(hooks)), mShowSpy([this] { mLog << QStringLiteral("show, ") + SplashState(); })
  {
    mWidget.installEventFilter(&mShowSpy);
    MessageBoxParent(&mWidget);
  }
  ~FakeMainWindow() override { mLog << QStringLiteral("window destroyed, ") + SplashState(); }

  QWidget* GetWidget() override { return &mWidget; }
  void OpenArtwork(const QString& path) override
  {
    mLog << QStringLiteral("open ") + path;
    Call(mHooks.onOpen);
  }
  void StartPeriodicUpdate() override
  {
    mLog << QStringLiteral("start timer");
    Call(mHooks.onStartPeriodicUpdate);
  }
  void SplashScreenOnClose() override
  {
    mLog << QStringLiteral("splash closed");
    Call(mHooks.onSplashClosed);
  }
  void ParseArgs(const QStringList& args) override
  {
    mLog << QStringLiteral("args ") + args.mid(1).join(QLatin1Char(' ')) + QStringLiteral(", ") + SplashState();
    Call(mHooks.onParseArgs);
    // The splash screen's time is up once the loop runs: its armed timer
    // fires then, however long start-up took on this machine.
    QTimer::singleShot(0, &mWidget, [] {
      if (SplashScreen* pSplash = FindSplash())
        if (auto* pTimer = pSplash->findChild<QTimer*>(QStringLiteral("closeTimer")))
          pTimer->start(0);
    });
  }

private:
  void Call(const std::function<void(QWidget&)>& hook)
  {
    if (hook)
      hook(mWidget);
  }

  QStringList& mLog;
  WindowHooks mHooks;
  ShowSpy mShowSpy;
  QWidget mWidget;
};

void ExitLater(QWidget& context, int ms, int code)
{
  QTimer::singleShot(ms, &context, [code] { QCoreApplication::exit(code); });
}

// Each test starts the program in fresh settings and a fresh data folder, with
// a splash screen whose own time-out is never reached (the stand-in window
// lets it close once the loop runs) and web requests to a closed loopback
// port, and puts back what start-up changes in the application.
class StartupTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mSandbox.IsValid());
    ASSERT_TRUE(mDataHome.isValid());
    ASSERT_TRUE(mFiles.isValid());
    mOldLocale = QLocale();
    mOldFont = QApplication::font();
    mOldFormat = QGLFormat::defaultFormat();
    mOldReport = UserReport::SetHandler(UserReport::Handler());
    UserReport::SetHandler(mOldReport);
    QSettings settings;
    settings.setValue(QStringLiteral("splash/timeout"), 3600);
    settings.setValue(QStringLiteral("web/interface_site_url"), QStringLiteral("http://127.0.0.1:9"));
    mExistingFile = mFiles.filePath(QStringLiteral("art.png"));
    WriteAll(mExistingFile, QByteArray("not looked at"));
  }

  void TearDown() override
  {
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(mOldFont);
    QLocale::setDefault(mOldLocale);
    QGLFormat::setDefaultFormat(mOldFormat);
    UserReport::SetHandler(mOldReport);
    MessageBoxParent(nullptr);
  }

  // Starts the program with a stand-in main window; a safety exit ends a
  // loop that nothing else ends.
  int Run(const QStringList& args, WindowHooks hooks, bool hasOpenGL = true)
  {
    StartupOptions options;
    options.hasOpenGL = [hasOpenGL] { return hasOpenGL; };
    options.createMainWindow = [this, hooks] {
      ++mWindowsMade;
      return std::make_unique<FakeMainWindow>(mLog, hooks);
    };
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(kWaitLimitMs);
    return RunStartup(App(), args, options);
  }

  QStringList Args(const QStringList& rest = {}) const { return QStringList{QStringLiteral("brenvik")} + rest; }

  SettingsSandbox mSandbox;
  DataHomeSandbox mDataHome;
  QTemporaryDir mFiles;
  QLocale mOldLocale;
  QFont mOldFont;
  QGLFormat mOldFormat;
  UserReport::Handler mOldReport;
  MessageBoxRecorder mBoxes;
  QStringList mLog;
  int mWindowsMade = 0;
  QString mExistingFile;
};

} // namespace

TEST_F(StartupTest, TheMainRoadInOrder)
{
  WindowHooks hooks;
  hooks.onSplashClosed = [](QWidget& w) { ExitLater(w, 0, 7); };
  EXPECT_EQ(Run(Args({mExistingFile}), hooks), 7);

  const QStringList expected = {
    QStringLiteral("open ") + mExistingFile,
    QStringLiteral("start timer"),
    // The splash screen is up before the window shows, and its close timer
    // starts once the window has shown.
    QStringLiteral("show, splash waiting"),
    QStringLiteral("args ") + mExistingFile + QStringLiteral(", splash armed"),
    QStringLiteral("splash closed"),
    // The window goes first, then the splash screen.
    QStringLiteral("window destroyed, splash armed"),
  };
  EXPECT_EQ(mLog, expected);
  EXPECT_EQ(FindSplash(), nullptr);
  EXPECT_EQ(App().GetMainWindow(), nullptr);
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(StartupTest, OnlyASingleArgumentNamingAnExistingFileIsOpened)
{
  struct Case
  {
    const char* name;
    QStringList rest;
    bool opened;
  };
  const Case cases[] = {
    {"no argument", {}, false},
    {"an existing file", {mExistingFile}, true},
    {"a file that does not exist", {mFiles.filePath(QStringLiteral("gone.png"))}, false},
    {"a switch", {QStringLiteral("-disable-debug")}, false},
    {"a file and a switch", {mExistingFile, QStringLiteral("-disable-debug")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mLog.clear();
    WindowHooks hooks;
    hooks.onParseArgs = [](QWidget& w) { ExitLater(w, 0, 3); };
    EXPECT_EQ(Run(Args(c.rest), hooks), 3);
    EXPECT_EQ(mLog.contains(QStringLiteral("open ") + mExistingFile), c.opened) << mLog.join(" | ").toStdString();
    // Switches are handed over in every case, the program path first.
    ASSERT_GE(mLog.size(), 3);
    EXPECT_TRUE(mLog.filter(QStringLiteral("args ")).value(0).startsWith(
      QStringLiteral("args ") + c.rest.join(QLatin1Char(' '))));
  }
}

TEST_F(StartupTest, StartUpFacts)
{
  WindowHooks hooks;
  hooks.onParseArgs = [](QWidget& w) { ExitLater(w, 0, 0); };
  ASSERT_EQ(Run(Args(), hooks), 0);

  EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Ostwerk"));
  EXPECT_FALSE(QCoreApplication::organizationDomain().isEmpty());
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Brenvik 3"));
  EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("3.2.0"));
  EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));

  // The data folder is named after organisation and application.
  const QString data = mDataHome.path() + QStringLiteral("/Ostwerk/Brenvik 3");
  EXPECT_EQ(GetDataLocation(), data);
  for (const char* folder : {"Colors", "Brushes", "Gradients", "Documents", "Data"})
    EXPECT_TRUE(QFileInfo(data + QLatin1Char('/') + QLatin1String(folder)).isDir()) << folder;
  EXPECT_EQ(ReadAll(data + QStringLiteral("/Data/app_location.dat")),
            (QCoreApplication::applicationFilePath() + QStringLiteral("\n")).toUtf8());

  EXPECT_FALSE(QGLFormat::defaultFormat().sampleBuffers());
  EXPECT_FALSE(QGLFormat::defaultFormat().depth());

  QFile sheet(QStringLiteral(":/stylesheets/stylesheet_brenvik.qss"));
  ASSERT_TRUE(sheet.open(QIODevice::ReadOnly | QIODevice::Text));
  EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8(sheet.readAll()));
  EXPECT_FALSE(qApp->styleSheet().isEmpty());

  // Asked for by name; without the font the system's sans stands in.
  EXPECT_EQ(QApplication::font().family(), QStringLiteral("Ubuntu"));

  // The style answers as GeneralStyle does, under the style sheet's wrapper.
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_EtchDisabledText), 0);
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_DitherDisabledText), 0);
  EXPECT_NE(qApp->findChild<GeneralStyle*>(), nullptr);
}

TEST_F(StartupTest, ARewrittenLocationFileHoldsOneLine)
{
  const QString path = GetAppLocationFilePath();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  WriteAll(path, QByteArray("/old/place/of/the/program/that/was/much/longer\nsecond line\n"));
  ASSERT_TRUE(WriteAppLocationFile());
  EXPECT_EQ(ReadAll(path), (QCoreApplication::applicationFilePath() + QStringLiteral("\n")).toUtf8());

  // A folder where the file belongs: not written, nothing thrown.
  QFile::remove(path);
  ASSERT_TRUE(QDir().mkpath(path));
  EXPECT_FALSE(WriteAppLocationFile());
}

TEST_F(StartupTest, WithoutOpenGLOnlyTheMessageIsShownAndTheExitCodeIsOne)
{
  EXPECT_EQ(Run(Args(), WindowHooks(), false), 1);
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].kind, MessageBoxKind::CRITICAL);
  EXPECT_EQ(mBoxes.Boxes()[0].text,
            QStringLiteral("We are sorry, but Brenvik 3 is unable to start, because your system has no OpenGL support."));
  EXPECT_EQ(mWindowsMade, 0);
  EXPECT_EQ(FindSplash(), nullptr);
  EXPECT_FALSE(QFileInfo::exists(GetDataLocation()));
}

TEST_F(StartupTest, AStartThatThrowsEndsWithOneAndOneBoxWithoutAParent)
{
  struct Case
  {
    const char* name;
    std::function<void()> thrower;
    QString text;
  };
  const Case cases[] = {
    {"critical error", [] { throw critical_error("Unable to initialize the application.\n\nError: no canvas"); },
     QStringLiteral("Unable to initialize the application.\n\nError: no canvas")},
    {"runtime error", [] { throw std::runtime_error("Can not open file 'x'"); },
     QStringLiteral("Can not open file 'x'")},
    {"allocation failure", [] { throw std::bad_alloc(); }, QStringLiteral("Not enough memory")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Thrown once the window exists and has registered itself as the boxes'
    // parent: the box comes after it is gone.
    mBoxes.Clear();
    mLog.clear();
    WindowHooks hooks;
    hooks.onParseArgs = [&c](QWidget&) { c.thrower(); };
    EXPECT_EQ(Run(Args(), hooks), 1);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].kind, MessageBoxKind::CRITICAL);
    EXPECT_EQ(mBoxes.Boxes()[0].text, c.text);
    EXPECT_EQ(mBoxes.Boxes()[0].parent.data(), nullptr);
    EXPECT_TRUE(mLog.contains(QStringLiteral("window destroyed, splash armed")));
    EXPECT_EQ(FindSplash(), nullptr);
    EXPECT_EQ(App().GetMainWindow(), nullptr);
  }
}

TEST_F(StartupTest, ACriticalErrorInTheLoopEndsItWithOneAndTearsDown)
{
  WindowHooks hooks;
  hooks.onParseArgs = [](QWidget& w) {
    QTimer::singleShot(0, &w, [] { throw critical_error("The painting core failed."); });
  };
  hooks.onSplashClosed = [](QWidget& w) { ExitLater(w, 1000, 0); };
  EXPECT_EQ(Run(Args(), hooks), 1);
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].text, QStringLiteral("The painting core failed."));
  EXPECT_EQ(mLog.last(), QStringLiteral("window destroyed, splash armed"));
  EXPECT_EQ(FindSplash(), nullptr);
}

TEST_F(StartupTest, ACriticalErrorWhileStartUpProcessesEventsEndsTheProgram)
{
  WindowHooks hooks;
  // Delivered by start-up's own event processing, before any loop runs.
  hooks.onStartPeriodicUpdate = [](QWidget& w) {
    QTimer::singleShot(0, &w, [] { throw critical_error("The canvas could not start."); });
  };
  hooks.onSplashClosed = [](QWidget& w) { ExitLater(w, 0, 0); };
  EXPECT_EQ(Run(Args(), hooks), 1);
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].text, QStringLiteral("The canvas could not start."));
  // Nothing after it ran.
  EXPECT_TRUE(mLog.filter(QStringLiteral("args")).isEmpty()) << mLog.join(" | ").toStdString();
  EXPECT_EQ(mLog.last(), QStringLiteral("window destroyed, splash armed"));
}

TEST_F(StartupTest, FilesHandedOverDuringStartUpOpenOnceAfterTheLoopStarts)
{
  const QString path = mExistingFile;
  WindowHooks hooks;
  hooks.onStartPeriodicUpdate = [path](QWidget&) {
    for (int i = 0; i < 2; ++i) {
      QFileOpenEvent event(path);
      QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    }
  };
  // Long enough for a second, wrong open to show.
  hooks.onOpen = [](QWidget& w) { ExitLater(w, 3 * Application::OPEN_RETRY_MS, 5); };
  EXPECT_EQ(Run(Args(), hooks), 5);

  const QStringList opens = mLog.filter(QStringLiteral("open "));
  EXPECT_EQ(opens, QStringList{QStringLiteral("open ") + path});
  // After the switches, that is once the loop runs.
  const QString args = mLog.filter(QStringLiteral("args ")).value(0);
  ASSERT_FALSE(args.isEmpty());
  EXPECT_GT(mLog.indexOf(QStringLiteral("open ") + path), mLog.indexOf(args));
}

TEST_F(StartupTest, WithoutAMainWindowTheRunEndsWhenTheSplashScreenCloses)
{
  QSettings().setValue(QStringLiteral("splash/timeout"), 0.3);
  StartupOptions options;
  options.hasOpenGL = [] { return true; };
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  safety.start(kWaitLimitMs);
  EXPECT_EQ(RunStartup(App(), Args(), options), 0);
  EXPECT_EQ(FindSplash(), nullptr);
  EXPECT_TRUE(QFileInfo::exists(GetAppLocationFilePath()));
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
// This suite's executable run again as a program that writes its autosave and
// then dies of a fatal error (StartupTest.FatalErrorChild, skipped unless
// asked for): the process's own end, static objects and all, is what counts.
char const* const kFatalChildData = "BRENVIK_STARTUP_FATAL_CHILD_DATA";
char const* const kChildPrefix = "child: ";
} // namespace

TEST_F(StartupTest, FatalErrorChild)
{
  const QByteArray data = qgetenv(kFatalChildData);
  if (data.isEmpty())
    GTEST_SKIP() << "runs only as a helper process";
  // The parent's data folder, which outlives this process.
  qputenv("XDG_DATA_HOME", data);
  CorePainter painter(32, 24);
  WindowHooks hooks;
  hooks.onParseArgs = [&painter](QWidget& w) {
    AutoSaver::GetInstance().SetPainter(&painter);
    AutoSaver::GetInstance().Save();
    std::cout << kChildPrefix << AutoSaver::GetInstance().GetFilePath().toStdString() << std::endl;
    QTimer::singleShot(0, &w, [] { throw critical_error("Could not allocate enough memory for a new canvas."); });
  };
  EXPECT_EQ(Run(Args(), hooks), 1);
  AutoSaver::GetInstance().SetPainter(nullptr);
}

// A resize writes the autosave and may then end the program through a fatal
// error: the file outlives the process and the next start offers it.
TEST_F(StartupTest, AnAutosaveOutlivesAFatalErrorAndIsOfferedAtTheNextStart)
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kFatalChildData, mFiles.path());
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=StartupTest.FatalErrorChild"});
  ASSERT_TRUE(child.waitForFinished(kWaitLimitMs));
  const QString output = QString::fromUtf8(child.readAllStandardOutput());
  const int at = output.indexOf(QLatin1String(kChildPrefix));
  ASSERT_GE(at, 0) << output.toStdString() << child.readAllStandardError().toStdString();
  const QString autosave = output.mid(at + int(qstrlen(kChildPrefix))).section(QLatin1Char('\n'), 0, 0).trimmed();
  ASSERT_TRUE(autosave.startsWith(mFiles.path())) << autosave.toStdString();
  ASSERT_TRUE(QFileInfo::exists(autosave)) << "the autosave went with the fatal error";

  AutoSaver next(QFileInfo(autosave).path());
  EXPECT_TRUE(next.Exists());
  EXPECT_EQ(next.GetLeftoverFilePaths(), QStringList({autosave}));
}
