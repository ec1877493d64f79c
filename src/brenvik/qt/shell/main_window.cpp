/*
 * Builds and runs the main window: four dock panels, the GLWidget canvas, the file helpers, the
 * dialogs and file dialogs, then the menu, each step needing what the earlier ones made. Canvas
 * and panels are joined by signal connections and by function members the canvas calls into the
 * panels. So the panels are created first and the canvas is deleted before them. Window geometry,
 * dock layout and the maximized and full-screen flags live in the "mainwindow" settings group.
 * Keys and resizes are handed to the canvas and its painting loop, and a close only goes ahead
 * once CloseArtwork calls back.
 */
#include "main_window.h"

#include <iostream>
#include <iterator>

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QResizeEvent>
#include <QTabWidget>

#include "application_paths.h"
#include "artwork_file.h"
#include "canvas_focus_on_enter.h"
#include "command_line_switches.h"
#include "critical_error.h"
#include "dialog_about.h"
#include "dialog_effect_blur.h"
#include "dialog_effect_glow.h"
#include "dialog_export_svg.h"
#include "dialog_feedback.h"
#include "dialog_new_artwork.h"
#include "dialog_polygon_filler.h"
#include "dialog_preferences.h"
#include "dialog_publish.h"
#include "dialog_publish_preferences.h"
#include "dialog_resize_artwork.h"
#include "dialog_update_checker.h"
#include "document_commands.h"
#include "file_dialogs_folder.h"
#include "glwidget.h"
#include "gradient.h"
#include "idle_loop_steps.h"
#include "message_boxes.h"
#include "panel_brush_presets.h"
#include "panel_controls.h"
#include "panel_field_keys.h"
#include "panel_gradients.h"
#include "panel_layers.h"
#include "picture_formats.h"
#include "plugin_photoshop.h"
#include "psd_layers.h"
#include "remote_data.h"
#include "settings.h"
#include "timer.h"
#include "user_report.h"
#include "vector_stroke_commands.h"
#include "viewport.h"

namespace
{
// Settings group that holds geometry, windowState, maximized and fullscreen. These are written on
// resize and close, and read back in RestoreWindowState.
const QString kGroup = QStringLiteral("mainwindow");

// A click on a panel's button or menu leaves the keyboard focus where it
// was, so Space and the canvas keys never go to the control clicked last
// (Space would click it again). Tab still reaches them.
void KeepClickFocusOffControls(QWidget* pRoot)
{
  // Only the ClickFocus bit is cleared and the Tab bits stay, so a StrongFocus button can still be
  // reached with Tab.
  auto keepOff = [](QWidget* pControl) {
    pControl->setFocusPolicy(static_cast<Qt::FocusPolicy>(pControl->focusPolicy() & ~Qt::ClickFocus));
  };
  for (QAbstractButton* pButton : pRoot->findChildren<QAbstractButton*>())
    keepOff(pButton);
  // Editable menus keep click focus, since a click must still be able to put the text cursor in
  // them.
  for (QComboBox* pMenu : pRoot->findChildren<QComboBox*>())
    if (!pMenu->isEditable())
      keepOff(pMenu);
}
} // namespace

MainWindow::MainWindow() : QMainWindow(nullptr)
{
  // All the building happens in Construct, so that any std::exception from any step can be
  // reported as a single critical_error with a readable message.
  try {
    Construct();
  } catch (const std::exception& e) {
    // The destructor does not run for a half-built window.
    ForgetMessageBoxParent(this);
    throw critical_error(
      tr("Unable to initialize the application.\n\nError: %1").arg(ExceptionText(e)).toUtf8().toStdString());
  }
}

MainWindow::~MainWindow()
{
  // The children go before the guarded pointer notices: a box one of them
  // shows on the way must not take this half-destroyed window as parent.
  ForgetMessageBoxParent(this);
  // The canvas's painting core still calls the panels' callbacks while it
  // goes; make it go while the panels are whole.
  delete mpGLWidget;
  // Nulled so the handlers that test mpGLWidget (keys, resize, safe boundary) skip the canvas
  // while the remaining children are destroyed.
  mpGLWidget = nullptr;
}

void MainWindow::Construct()
{
  DialogParent(this);

  Timer timer;
  mpRemoteData = std::make_unique<RemoteData>();
  BRENVIK_TIMING_LINE(timer, "t3");

  // The panels must exist before the canvas: its function members and the connections below reach
  // them through the mpPanel pointers.
  createDockWindows();
  BRENVIK_TIMING_LINE(timer, "t4");

  // A starting size only; RestoreWindowState later replaces it with any saved geometry.
  resize(1270, 690);
  BRENVIK_TIMING_LINE(timer, "t5");

  mpGLWidget = new GLWidget(this);
  BRENVIK_TIMING_LINE(timer, "t6");

  // Building the core already asks for the current gradient.
  mpGLWidget->mFunPtr_GetGradient = [this]() -> Gradient const* { return mpPanelGradients->mGradient.get(); };
  // Each of these lambdas captures this and reaches a panel, so they are only valid while the
  // panels live, which the destructor ensures by deleting the canvas first.
  mpGLWidget->mFunPtr_SetGradient = [this](Gradient const& gradient) { mpPanelGradients->SetGradient(gradient); };
  mpGLWidget->mFunPtr_SetBasicColor = [this](QColor const& color) { mpPanelGradients->SetBasicColor(color); };
  mpGLWidget->mFunPtr_SelectCurrentLayer = [this] { mpPanelLayers->SelectCurrentLayer(); };
  BRENVIK_TIMING_LINE(timer, "t7");

  GLWidget* pCanvas = mpGLWidget;
  connect(pCanvas, &GLWidget::PainterCoreInitialized, this, &MainWindow::PainterCoreInitialized);
  connect(pCanvas, &GLWidget::PainterArtworkInitialized, this, &MainWindow::PainterArtworkInitialized);
  connect(pCanvas, &GLWidget::LayerChanged, mpPanelLayers, &PanelLayers::LayerChanged);
  connect(pCanvas, &GLWidget::SaveNewBrush, mpPanelBrushPresets, &PanelBrushPresets::SaveNewBrush);
  connect(pCanvas, &GLWidget::DrawingBrushIconModeChanged, mpPanelControls,
          &PanelControls::DrawingBrushIconModeChanged);
  // setDisabled takes the signal's bool: when it passes true, all four panels are greyed out.
  // PanelControls also gets the value through its own slot, connected just before.
  connect(pCanvas, &GLWidget::DrawingBrushIconModeChanged, mpPanelControls, &QWidget::setDisabled);
  connect(pCanvas, &GLWidget::DrawingBrushIconModeChanged, mpPanelGradients, &QWidget::setDisabled);
  connect(pCanvas, &GLWidget::DrawingBrushIconModeChanged, mpPanelBrushPresets, &QWidget::setDisabled);
  connect(pCanvas, &GLWidget::DrawingBrushIconModeChanged, mpPanelLayers, &QWidget::setDisabled);
  connect(pCanvas, &GLWidget::MouseClicked, mpPanelLayers, &PanelLayers::SelectCurrentLayer);
  connect(pCanvas, &GLWidget::FpsChanged, mpPanelControls, &PanelControls::PrintFrameRate);
  connect(pCanvas, &GLWidget::ScalableImagePlaced, mpPanelControls, &PanelControls::OnScalableImagePlacedOrCanceled);
  connect(pCanvas, &GLWidget::ScalableImageCanceled, mpPanelControls,
          &PanelControls::OnScalableImagePlacedOrCanceled);
  connect(pCanvas, &GLWidget::ScalableImageStarted, mpPanelControls, &PanelControls::OnScalableImageStarted);
  // Changes in either the controls or the palette panel reach the canvas through the same slot.
  connect(mpPanelControls, &PanelControls::ParametersChanged, pCanvas, &GLWidget::OnParametersChanged);
  connect(mpPanelGradients, &PanelGradients::ParametersChanged, pCanvas, &GLWidget::OnParametersChanged);
  connect(mpPanelBrushPresets, &PanelBrushPresets::BrushParametersChanged, mpPanelControls,
          &PanelControls::BrushParametersChanged);
  // SetBasicColor is overloaded (the QColor one serves the canvas callback above), so qOverload
  // picks the ColorAuc one that this signal carries.
  connect(mpPanelBrushPresets, &PanelBrushPresets::ChangeBasicColor, mpPanelGradients,
          qOverload<ColorAuc const&>(&PanelGradients::SetBasicColor));
  // A preset's gradient is first set, then switched on: the two slots run in the order they are
  // connected.
  connect(mpPanelBrushPresets, &PanelBrushPresets::ChangeGradient, mpPanelGradients, &PanelGradients::SetGradient);
  connect(mpPanelBrushPresets, &PanelBrushPresets::ChangeGradient, mpPanelGradients,
          &PanelGradients::SwitchOnGradient);
  connect(mpPanelLayers, &PanelLayers::LayersCountChanged, this, &MainWindow::OnLayersCountChanged);
  BRENVIK_TIMING_LINE(timer, "t8");

  // Each file helper works on the canvas, so all three are made after it.
  mpArtworkFile = std::make_unique<ArtworkFile>(mpGLWidget);
  mpPsdLayers = std::make_unique<PsdLayers>(mpGLWidget);
  mpPluginPhotoshop = std::make_unique<PluginPhotoshop>(mpGLWidget);
  connect(mpPanelLayers, &PanelLayers::ExportLayerToPhotoshop, mpPluginPhotoshop.get(),
          &PluginPhotoshop::ExportToPhotoshop);
  // The image editor's answer is taken from its folder when it is read, so
  // it must land somewhere: it is placed like an imported picture.
  mpPluginPhotoshop->SetImportHandler([this](QImage const& picture) { mpGLWidget->ImportPicture(picture, QString()); });
  BRENVIK_TIMING_LINE(timer, "t9");

  setCentralWidget(mpGLWidget);
  BRENVIK_TIMING_LINE(timer, "t10");

  SetCurrentFile(QString());
  BRENVIK_TIMING_LINE(timer, "t11");

  createDialogs();
  BRENVIK_TIMING_LINE(timer, "t12");

  createMenu();
  // After the menu, whose Undo and Redo keys the panels' fields pass on.
  auto* pFieldKeys = new PanelFieldKeys(mpActionUndo->shortcuts() + mpActionRedo->shortcuts(), this);
  // Each dock that createDockWindows made gets the Undo and Redo keys passed on from its fields,
  // and clicks that no longer move the focus onto its controls.
  for (QDockWidget* pDock : mDocks) {
    pFieldKeys->Watch(pDock);
    KeepClickFocusOffControls(pDock);
  }
  BRENVIK_TIMING_LINE(timer, "t13");

  // The update checker is created in createDialogs, so the check can only start after it.
  mpDialogUpdateChecker->Check();
  BRENVIK_TIMING_LINE(timer, "t14");

  mpGLWidget->setFocus(Qt::OtherFocusReason);
  // The pointer entering the canvas gives it the keyboard again, from a
  // panel's list or a floating panel, unless a text field is being edited.
  new CanvasFocusOnEnter(mpGLWidget);
  BRENVIK_TIMING_LINE(timer, "t15");

  // Runs after createMenu, so that a restored full-screen state can also check mpActionFullscreen.
  RestoreWindowState();
  BRENVIK_TIMING_LINE(timer, "t16");

  // Seeded from the restored state, so the first ResizeDeferred can tell when the window leaves
  // maximized.
  mWasMaximized = windowState().testFlag(Qt::WindowMaximized);
  BRENVIK_TIMING_LINE(timer, "t17");

  setUnifiedTitleAndToolBarOnMac(true);
  setAcceptDrops(true);
  BRENVIK_TIMING_LINE(timer, "t18");
}

void MainWindow::createDockWindows()
{
  // Docks that share an area are tabbed with their tabs along the top.
  setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
  struct Row
  {
    const char* title;
    const char* objectName;
    Qt::DockWidgetArea area;
  };
  // The switch below pairs each row with its panel by index. Rows 0 to 2 make the controls,
  // palette and brush panels, and any later index makes a PanelLayers.
  static const Row kRows[] = {
    {QT_TR_NOOP("Tools"), "DockTools", Qt::LeftDockWidgetArea},
    {QT_TR_NOOP("Palette"), "DockGradients", Qt::RightDockWidgetArea},
    {QT_TR_NOOP("Brushes"), "DockBrushes", Qt::RightDockWidgetArea},
    {QT_TR_NOOP("Layers"), "DockLayers", Qt::RightDockWidgetArea},
  };
  Timer timer;
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& row = kRows[i];
    // QT_TR_NOOP only marks the titles for translation; tr translates them here, at run time.
    auto* pDock = new QDockWidget(tr(row.title), this);
    QWidget* pPanel = nullptr;
    switch (i) {
    case 0: pPanel = mpPanelControls = new PanelControls(pDock); break;
    case 1: pPanel = mpPanelGradients = new PanelGradients(pDock); break;
    case 2: pPanel = mpPanelBrushPresets = new PanelBrushPresets(pDock); break;
    default: pPanel = mpPanelLayers = new PanelLayers(pDock); break;
    }
    // saveState and restoreState find each dock by this object name, so renaming one loses its
    // saved place.
    pDock->setObjectName(QString::fromLatin1(row.objectName));
    // Each row chooses a starting side, but every dock may be moved to either the left or the
    // right side.
    pDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    pDock->setWidget(pPanel);
    pDock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                       QDockWidget::DockWidgetFloatable);
    addDockWidget(row.area, pDock);
    mDocks.push_back(pDock);
    BRENVIK_TIMING_LINE(timer, row.objectName);
  }
}

void MainWindow::createDialogs()
{
  Timer timer;
  // The new-artwork dialog comes first; the document commands connect its
  // acceptance after its own settings slot.
  mpDialogNewArtwork = new DialogNewArtwork(this);
  BRENVIK_TIMING_LINE(timer, "DialogNewArtwork");
  mpDialogResizeArtwork = new DialogResizeArtwork(this);
  // Only the resize dialog's acceptance is handled by the window itself; the slot reads the
  // dialog's values.
  connect(mpDialogResizeArtwork, &QDialog::accepted, this, &MainWindow::DialogResizeArtworkAccepted);
  BRENVIK_TIMING_LINE(timer, "DialogResizeArtwork");
  mpDialogPublish = new DialogPublish(mpGLWidget, this);
  mpDialogPublishPreferences = new DialogPublishPreferences(this);
  BRENVIK_TIMING_LINE(timer, "DialogPublish");
  mpDialogAbout = new DialogAbout(this);
  BRENVIK_TIMING_LINE(timer, "DialogAbout");
  mpDialogUpdateChecker = new DialogUpdateChecker(this);
  connect(mpDialogUpdateChecker, &DialogUpdateChecker::GotUpdate, this, &MainWindow::OnGotUpdate);
  mpDialogFeedback = new DialogFeedback(this);
  BRENVIK_TIMING_LINE(timer, "DialogUpdateChecker");
  mpDialogPolygonFiller = new DialogPolygonFiller(this);
  BRENVIK_TIMING_LINE(timer, "DialogPolygonFiller");
  mpDialogExportSvg = new DialogExportSvg(this);
  BRENVIK_TIMING_LINE(timer, "DialogExportSvg");
  mpDialogPreferences = new DialogPreferences(this);
  BRENVIK_TIMING_LINE(timer, "DialogPreferences");
  mpDialogEffectBlur = new DialogEffectBlur(this);
  mpDialogEffectGlow = new DialogEffectGlow(this);
  BRENVIK_TIMING_LINE(timer, "DialogEffect");

  // File dialogs come after all the others. They start in the default folder and are then moved to
  // the remembered one. The document commands follow, since they connect to the new-artwork
  // dialog.
  createFileDialogs();
  UpdateFileDialogsDirectory();
  ConnectDocumentCommands();
  CreateVectorStrokeCommands();
  BRENVIK_TIMING_LINE(timer, "FileDialogs");
}

void MainWindow::createFileDialogs()
{
  const QString folder = GetFileDialogsDefaultFolder();
  const QString extension = ArtworkFile::GetExtension();
  // The trailing space separates the PSD pattern from the readable patterns that follow it in the
  // filter.
  const QString psdPattern = QStringLiteral("*.") + PsdLayers::GetExtension() + QLatin1Char(' ');
  const QString imageFilter = tr("Image Files (*.png *.jpg *.bmp *.tif);;");
  const QString readable = ReadablePicturePatterns();

  auto make = [this, &folder](const QString& caption, const QString& filter, QFileDialog::AcceptMode mode,
                                const QString& suffix, bool sheet) {
    // Every file dialog opens in the default folder; UpdateFileDialogsDirectory moves them to the
    // remembered folder right afterwards.
    auto* pDialog = new QFileDialog(this, caption, folder, filter);
    pDialog->setAcceptMode(mode);
    KeepFileDialogInAFolder(pDialog);
    // Open dialogs accept only an existing file, while save dialogs accept any name.
    pDialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!suffix.isEmpty())
      pDialog->setDefaultSuffix(suffix);
    if (sheet) {
      pDialog->setWindowModality(Qt::WindowModal);
      // setParent with Qt::Sheet resets the window flags, so the dialog shows as a sheet of this
      // window where the platform has sheets.
      pDialog->setParent(this, Qt::Sheet);
    }
    return pDialog;
  };

  // Both export dialogs are plain windows rather than sheets, and a name typed without a suffix
  // gets ".png".
  mpFileDialogExportCanvas =
    make(QStringLiteral("Export"), imageFilter, QFileDialog::AcceptSave, QStringLiteral("png"), false);

  mpFileDialogExportLayer =
    make(QStringLiteral("Export selected layer"), imageFilter, QFileDialog::AcceptSave, QStringLiteral("png"), false);

  // Here %1 is the artwork extension, %2 the PSD pattern with its space, and %3 the readable
  // picture patterns. The first filter offers all of them together.
  mpFileDialogOpen = make(QStringLiteral("Open"),
                          tr("All supported formats (*.%1 %2%3);;Brenvik Files "
                             "(*.%1);;Image Files (%2%3)")
                            .arg(extension, psdPattern, readable),
                          QFileDialog::AcceptOpen, extension, true);

  mpFileDialogImport = make(QStringLiteral("Import"), tr("Image Files (%1)").arg(readable),
                            QFileDialog::AcceptOpen, QStringLiteral("png"), true);

  // No default suffix is set: the type of the file comes from the name typed. The PSD entry is
  // inserted through %2.
  mpFileDialogSaveAs = make(QStringLiteral("Save as"),
                            tr("Brenvik Files (*.%1);;%2PNG Image (*.png);;JPEG Image (*.jpg);;BMP Image "
                               "(*.bmp);;TIFF Image (*.tif)")
                              .arg(extension, QStringLiteral("Photoshop Image (*.psd);;")),
                            QFileDialog::AcceptSave, QString(), true);
  mpFileDialogSaveAs->selectFile(QStringLiteral("BrenvikArtwork.") + extension);

  mpFileDialogExportSvg = make(QStringLiteral("Export Layer to SVG"), tr("Scalable Vector Graphics (*.svg)"),
                               QFileDialog::AcceptSave, QString(), true);
  mpFileDialogExportSvg->selectFile(QStringLiteral("BrenvikArtwork.svg"));
  // Of the file dialogs, only the SVG export has its acceptance connected here.
  connect(mpFileDialogExportSvg, &QDialog::accepted, this, &MainWindow::ExportSvgFileDialogAccepted);
}

void MainWindow::UpdateFileDialogsDirectory()
{
  ::UpdateFileDialogsDirectory({mpFileDialogExportLayer, mpFileDialogExportCanvas, mpFileDialogImport,
                                mpFileDialogOpen, mpFileDialogSaveAs, mpFileDialogExportSvg});
}

void MainWindow::RestoreWindowState()
{
  Settings settings;
  settings.beginGroup(kGroup);
  const QVariant geometry = settings.value(QStringLiteral("geometry"));
  // An invalid value means nothing was saved yet, and the size set in Construct stays.
  if (geometry.isValid())
    restoreGeometry(geometry.toByteArray());
  const QVariant state = settings.value(QStringLiteral("windowState"));
  if (state.isValid())
    restoreState(state.toByteArray(), 0);
  if (settings.value(QStringLiteral("maximized"), false).toBool())
    setWindowState(windowState() | Qt::WindowMaximized);
  if (settings.value(QStringLiteral("fullscreen"), false).toBool()) {
    // Full screen is added on top of the restored flags, so a window that was both maximized and
    // full screen comes back as both.
    setWindowState(windowState() | Qt::WindowFullScreen);
    if (mpActionFullscreen)
      mpActionFullscreen->setChecked(true);
  }
}

void MainWindow::ParseArgs(const QStringList& args)
{
  // The replay runs in the painting loop; when it ends the window closes
  // as a quit would.
  auto replayMouse = [this](const QString& name) {
    if (!mpGLWidget)
      return;
    mpGLWidget->AddPreLoopEvent(
      [this, name] {
        // The connection is queued, so close runs after the signal has returned. UniqueConnection
        // stops repeated replays from connecting close more than once.
        connect(mpGLWidget, &GLWidget::ReplayMouseFinished, this, &QWidget::close,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
        mpGLWidget->ReplayMouse(name);
      },
      true);
  };
  // Only a replay switch calls replayMouse; the switches report problems on standard error.
  ApplyCommandLineSwitches(args, replayMouse, std::cerr);
}

bool MainWindow::event(QEvent* pEvent)
{
  // Each Polish event asks for the splash screen to be refreshed.
  if (pEvent->type() == QEvent::Polish)
    emit RefreshSplashScreen();
  return QMainWindow::event(pEvent);
}

// Returns false, so every event passes through to its target.
bool MainWindow::eventFilter(QObject*, QEvent*) { return false; }

void MainWindow::keyPressEvent(QKeyEvent* pEvent)
{
  // The canvas turns keys into its key signals, which reach the key slots.
  if (mpGLWidget)
    QCoreApplication::sendEvent(mpGLWidget, pEvent);
}

void MainWindow::keyReleaseEvent(QKeyEvent* pEvent)
{
  if (mpGLWidget)
    QCoreApplication::sendEvent(mpGLWidget, pEvent);
}

// Empty override: the QMainWindow show handling is not called.
void MainWindow::showEvent(QShowEvent*) {}

void MainWindow::resizeEvent(QResizeEvent*)
{
  // The painting loop owns the viewport: the handling runs at its next tick.
  if (mpGLWidget)
    mpGLWidget->AddMainLoopEvent([this] { ResizeDeferred(); }, true);
}

void MainWindow::ResizeDeferred()
{
  const Qt::WindowStates state = windowState();
  const bool maximized = state.testFlag(Qt::WindowMaximized);
  const bool fullScreen = state.testFlag(Qt::WindowFullScreen);
  // Geometry is saved only in the normal state, so a window restored as maximized comes back to
  // its last normal size.
  if (!maximized && !fullScreen) {
    Settings settings;
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
  }
  Viewport* pViewport = mpGLWidget ? mpGLWidget->GetViewport() : nullptr;
  if (!pViewport)
    return;
  // Leaving maximized or full screen fits the artwork into the smaller window.
  if (mWasMaximized && !maximized) {
    pViewport->FitToWindow();
    mWasMaximized = false;
  }
  if (maximized || fullScreen) {
    mWasMaximized = true;
    // While maximized, the view is fitted only when zoomed out: a scale of 0.5 is refitted, but a
    // scale of 2 is kept.
    if (pViewport->GetScale() < 1.0f)
      pViewport->FitToWindow();
  }
}

void MainWindow::closeEvent(QCloseEvent* pEvent)
{
  // Second pass: CloseArtwork's callback has allowed the close, so the layout and flags are saved
  // and the close goes through.
  if (mCloseAllowed) {
    pEvent->accept();
    Settings settings;
    settings.beginGroup(kGroup);
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    settings.setValue(QStringLiteral("maximized"), windowState().testFlag(Qt::WindowMaximized));
    settings.setValue(QStringLiteral("fullscreen"), windowState().testFlag(Qt::WindowFullScreen));
    settings.endGroup();
    QMainWindow::closeEvent(pEvent);
    return;
  }
  // The first close is ignored and hands over to CloseArtwork; its callback sets mCloseAllowed and
  // calls close again.
  CloseArtwork([this] {
    mCloseAllowed = true;
    close();
  });
  pEvent->ignore();
}

void MainWindow::ToggleFullscreen()
{
  // XOR flips only the full-screen bit, so a window that was maximized is still maximized when it
  // leaves full screen.
  setWindowState(windowState() ^ Qt::WindowFullScreen);
  if (mpActionFullscreen)
    mpActionFullscreen->setChecked(windowState().testFlag(Qt::WindowFullScreen));
}

void MainWindow::SwitchSafeBoundary()
{
  // Without a canvas or a viewport this does nothing; otherwise the visibility of the safe
  // boundary is flipped.
  if (Viewport* pViewport = mpGLWidget ? mpGLWidget->GetViewport() : nullptr)
    pViewport->SetSafeBoundaryVisible(!pViewport->IsSafeBoundaryVisible());
}
