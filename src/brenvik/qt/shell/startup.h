#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class Application;
class QWidget;

// What start-up needs of the main window. The main window is wrapped in (or
// implements) this, and main hands a factory for it to RunStartup.
class StartupMainWindow
{
public:
  virtual ~StartupMainWindow() = default;

  // The top-level window, owned by this object and destroyed with it.
  virtual QWidget* GetWidget() = 0;
  // Opens a document or picture (posted into the painting loop).
  virtual void OpenArtwork(const QString& path) = 0;
  // Asks the canvas to start its painting timer (remembered until it exists).
  virtual void StartPeriodicUpdate() = 0;
  // Ends the window's start-up mode; runs when the splash screen closes.
  virtual void SplashScreenOnClose() = 0;
  // Applies the command-line switches (ApplyCommandLineSwitches).
  virtual void ParseArgs(const QStringList& args) = 0;
};

struct StartupOptions
{
  // Whether the system can run the OpenGL canvas; QGLFormat::hasOpenGL when
  // empty.
  std::function<bool()> hasOpenGL;
  // Builds the main window (not shown yet). When empty the program has no
  // main window: the run ends when the splash screen closes.
  std::function<std::unique_ptr<StartupMainWindow>()> createMainWindow;
};

// Everything main does once the application object exists: checks OpenGL,
// names the program, installs style, style sheet and font, installs the
// per-user data folder, shows the splash screen, sets the OpenGL format,
// writes the location file, builds the main window, opens the document named
// by a single argument, shows the window, arms the splash screen, applies the
// switches and runs the event loop. `arguments` is the command line with the
// program path first. Returns the process exit code: the loop's, or 1 after
// an error that ends the program (no OpenGL, a failed start, a critical
// error), each shown in an error box first. Prints a timing line per step.
int RunStartup(Application& app, const QStringList& arguments, const StartupOptions& options);

// The steps that stand alone.

// Organisation "Ostwerk" and its domain, application "Brenvik 3", version
// "3.2.0", default locale English (United States). These select the settings
// store and the data folder.
void SetApplicationIdentity();
// GeneralStyle over "plastique" (the default style when that is not
// installed), owned by the application.
void InstallApplicationStyle();
// Registers the bundled "Ubuntu" font when there is one and makes the family
// the application font; without it the system's sans font stands in.
void InstallApplicationFont();
// The canvas needs neither sample buffers nor a depth buffer.
void SetDefaultGLFormat();
// The error text shown when the system has no OpenGL.
QString NoOpenGLMessage();
