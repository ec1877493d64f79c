#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QString>

#include "delayed_events.h"
#include "dialog_update_checker_mode.h"

class Action;
class ArtworkFile;
class AutoSaver;
class DialogAbout;
class DialogEffectBlur;
class DialogEffectGlow;
class DialogExportSvg;
class DialogFeedback;
class DialogNewArtwork;
class DialogPolygonFiller;
class DialogPreferences;
class DialogPublish;
class DialogPublishPreferences;
class DialogResizeArtwork;
class DialogUpdateChecker;
class DocumentCommands;
class GLWidget;
class IdleLoopSteps;
class PanelBrushPresets;
class PanelControls;
class PanelGradients;
class PanelLayers;
class PluginPhotoshop;
class PsdLayers;
class QAction;
class QDockWidget;
class QFileDialog;
class QMenu;
class QUrl;
class RemoteData;
class VectorStrokeCommands;

// The program's only top-level window: four docked panels around the OpenGL
// canvas, which builds the painting core when the window is first shown. The
// window then hands the core on to the panels and dialogs
// (PainterCoreInitialized), keeps the title's unsaved mark, holds update
// notices back until the splash screen has closed, and on close first closes
// the artwork (which may ask to save) before it stores its state.
//
// The code is split by concern: construction, docks, dialogs and window
// state (main_window.cpp), the painting-core wiring
// (main_window_core.cpp), the title and unsaved mark
// (main_window_title.cpp), the menu bar (main_window_menu.cpp), the
// window's own commands (main_window_commands.cpp), copy and paste
// (main_window_clipboard.cpp), the diagnostic dumps
// (main_window_debug.cpp), the document commands
// (main_window_documents.cpp), the canvas keys (main_window_keys.cpp),
// drag and drop (main_window_drop.cpp) and the vector-stroke export and
// render (main_window_vector_export.cpp).
class MainWindow : public QMainWindow
{
  Q_OBJECT

public:
  // Throws critical_error when the window cannot be built.
  MainWindow();
  ~MainWindow() override;

  MainWindow(MainWindow const&) = delete;
  MainWindow& operator=(MainWindow const&) = delete;

  GLWidget* GetGLWidget() const { return mpGLWidget; }
  PanelControls* GetPanelControls() const { return mpPanelControls; }
  PanelLayers* GetPanelLayers() const { return mpPanelLayers; }
  PanelGradients* GetPanelGradients() const { return mpPanelGradients; }
  PanelBrushPresets* GetPanelBrushPresets() const { return mpPanelBrushPresets; }
  DialogUpdateChecker* GetDialogUpdateChecker() const { return mpDialogUpdateChecker; }
  const std::vector<QDockWidget*>& GetDocks() const { return mDocks; }
  const std::vector<QAction*>& GetEditorToolActions() const { return mEditorToolActions; }
  QMenu* GetHelpMenu() const { return mpHelpMenu; }
  QAction* GetActionShowLayer() const { return mpActionShowLayer; }
  QAction* GetActionShowSafeBoundary() const { return mpActionShowSafeBoundary; }
  QAction* GetActionFullscreen() const { return mpActionFullscreen; }
  QAction* GetActionTileLayer() const { return mpActionTileLayer; }
  QAction* GetActionUpdateNotice() const { return mpActionUpdate; }
  QAction* GetActionUpgradeNotice() const { return mpActionUpgrade; }
  QString GetCurrentFile() const;
  // The document commands behind the slots below; null until the dialogs
  // exist.
  DocumentCommands* GetDocumentCommands() const { return mpDocumentCommands.get(); }
  DialogNewArtwork* GetDialogNewArtwork() const { return mpDialogNewArtwork; }
  DialogPreferences* GetDialogPreferences() const { return mpDialogPreferences; }
  DialogExportSvg* GetDialogExportSvg() const { return mpDialogExportSvg; }
  DialogPolygonFiller* GetDialogPolygonFiller() const { return mpDialogPolygonFiller; }
  QFileDialog* GetFileDialogExportSvg() const { return mpFileDialogExportSvg; }
  VectorStrokeCommands* GetVectorStrokeCommands() const { return mpVectorStrokeCommands.get(); }
  PluginPhotoshop* GetPluginPhotoshop() const { return mpPluginPhotoshop.get(); }
  // The window's HTTP client, which fetches dropped image addresses.
  RemoteData* GetRemoteData() const { return mpRemoteData.get(); }
  // The time-out of those downloads in ms; below 1, the client's default.
  void SetDropDownloadTimeout(int ms) { mDropDownloadTimeoutMs = ms; }

  // The autosave that gets the painter and is asked for leftovers of a
  // crashed run: the process's own unless another is set before the window
  // is first shown. Not owned.
  void SetAutoSaver(AutoSaver* pSaver) { mpAutoSaver = pSaver; }

  // The command-line switches; "-replay-mouse <file>" replays a recording.
  void ParseArgs(const QStringList& args);

  // Stores the current file name and rebuilds the window title:
  // "Brenvik 3[ | name[*]][ | W x H pixels]", and the names the Save-as and
  // SVG dialogs offer.
  void SetCurrentFile(const QString& filename);
  // The undo history's listener: the first recorded change marks the
  // artwork unsaved.
  void OnArtworkChanged(Action* pAction);

  // Makes the folder of "open_save_file_path" the folder of every file
  // dialog.
  void UpdateFileDialogsDirectory();

signals:
  void RefreshSplashScreen();

public slots:
  // Painting-core wiring.
  void PainterCoreInitialized();
  void PainterArtworkInitialized();
  void StartPeriodicUpdate();
  void SplashScreenOnClose();
  void OnGotUpdate(DialogUpdateCheckerMode::Enum mode);
  void OnLayersCountChanged() {}

  // Window commands reached from the menus.
  void ToggleFullscreen();
  void SwitchSafeBoundary();
  void TurnDotsOnOff();
  void TurnCursorOnOff();
  // The manual, and the per-user data folder, with the desktop's own
  // applications; nothing is said when they cannot open it.
  void OpenHelp();
  void ShowBrushesFolder();
  void StayOnTop();
  void ShowMenuBars();
  // Flips the hit buffer's tiling and checks "Tile Layer" to match.
  void SetTiling();
  // The filter dialogs work on bitmap layers only; elsewhere the user is told.
  void EffectGlow();
  void EffectBlur();
  // The selected vector layers become bitmap layers; on a bitmap layer the
  // user is told.
  void ConvertLayerToBitmap();
  // The current layer's artwork (its pixels inside the safe box) to the
  // clipboard as a picture, and a picture from the clipboard to place.
  void CopyToClipboard();
  void PasteFromClipboard();
  // The painting timer rests while a menu is open.
  void OnMenuShow();
  void OnMenuHide();

  // Diagnostics, written to the working folder; no menu entry reaches them.
  void DebugSaveCurrentLayer();
  void DebugSaveCanvas();
  void DebugSaveViewport();
  void DebugSaveImageOneFrame();
  void SwitchFillPolygons();

  // ---- Document commands -------------------------------------------------
  // Each posts its body into the painting loop's pre-loop queue (run at once
  // when the poster is itself such a body), so that close, save and open
  // chain within one tick. The forms without a callback pass one that does
  // nothing. Their bodies live in main_window_documents.cpp.
  void CreateNewArtwork();
  void DialogNewArtworkAccepted();
  void ResizeArtwork();
  void DialogResizeArtworkAccepted();
  // Asks whether to save when the artwork has unsaved changes, then calls
  // fOnClosed; Cancel (or dismissing the question) stops there.
  void CloseArtwork(std::function<void()> fOnClosed);
  void ExportCanvas();
  void ExportCurrentLayer();
  void OpenArtwork(QString filename);
  void OpenArtwork();
  void OpenDialogAccepted();
  void ImportFile();
  void SaveFileAsDialogAccepted();
  void SaveFileAs(std::function<void()> fOnSaved);
  void SaveFileAs();
  void SaveFile(std::function<void()> fOnSaved);
  void SaveFile();
  void SaveFile(QString filename, std::function<void()> fOnSaved);
  void SaveFile(QString filename);
  // The SVG file dialog's choice goes on to the vector-stroke commands.
  void ExportSvgFileDialogAccepted();
  // ------------------------------------------------------------------------

protected:
  bool event(QEvent* pEvent) override;
  bool eventFilter(QObject* pObject, QEvent* pEvent) override;
  void keyPressEvent(QKeyEvent* pEvent) override;
  void keyReleaseEvent(QKeyEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;
  // Dropped documents open, pictures and image addresses are placed on the
  // canvas (main_window_drop.cpp).
  void dragEnterEvent(QDragEnterEvent* pEvent) override;
  void dropEvent(QDropEvent* pEvent) override;

private slots:
  // The canvas's keys (main_window_keys.cpp).
  void GetEventsPressFromGlWidget(QKeyEvent event);
  void GetEventsReleaseFromGlWidget(QKeyEvent event);

private:
  void Construct();
  void createDockWindows();
  void createDialogs();
  void createFileDialogs();
  void createMenu();
  // Runs a step in the painting loop once no vector layer is being
  // re-rendered (it reads layer images the re-render writes); nothing before
  // the painting core exists.
  void PostIdleStep(std::function<void()> step);
  void RestoreWindowState();
  // Posted by every resize; reads the window's state when it runs.
  void ResizeDeferred();
  // The crash-recovery question, run at the first painting tick.
  void AskToRecoverAutosave();
  AutoSaver& GetAutoSaver() const;
  // Current-layer and safe-boundary listeners.
  void OnCurrentLayerChanged(int position);
  void OnSafeBoundaryVisibleChanged(bool visible);
  // Document command bodies (main_window_documents.cpp).
  // Builds the document commands over the canvas, the new-artwork dialog
  // and the file dialogs; they connect the dialogs' acceptance themselves.
  void ConnectDocumentCommands();
  void DialogResizeArtworkAccepted_Process();
  // The SVG export and high-resolution render over their two dialogs
  // (main_window_vector_export.cpp); they connect the dialogs' acceptance
  // themselves.
  void CreateVectorStrokeCommands();
  // Escape outside brush-icon mode: leaves full screen, shows the menu bar
  // and stops a render that fills polygons.
  void HandleEscape();
  // A dropped address that is not a local file: downloaded, then offered to
  // the preset library, else placed as a picture (or the image the drag
  // carried, when it had one).
  void DownloadDroppedImage(QUrl const& url, QImage const& carried);

  GLWidget* mpGLWidget = nullptr;
  PanelControls* mpPanelControls = nullptr;
  PanelLayers* mpPanelLayers = nullptr;
  PanelGradients* mpPanelGradients = nullptr;
  PanelBrushPresets* mpPanelBrushPresets = nullptr;
  DialogNewArtwork* mpDialogNewArtwork = nullptr;
  DialogResizeArtwork* mpDialogResizeArtwork = nullptr;
  DialogAbout* mpDialogAbout = nullptr;
  DialogPublish* mpDialogPublish = nullptr;
  DialogPublishPreferences* mpDialogPublishPreferences = nullptr;
  DialogEffectGlow* mpDialogEffectGlow = nullptr;
  DialogEffectBlur* mpDialogEffectBlur = nullptr;
  DialogUpdateChecker* mpDialogUpdateChecker = nullptr;
  DialogFeedback* mpDialogFeedback = nullptr;
  DialogPolygonFiller* mpDialogPolygonFiller = nullptr;
  DialogPreferences* mpDialogPreferences = nullptr;
  DialogExportSvg* mpDialogExportSvg = nullptr;
  QFileDialog* mpFileDialogExportCanvas = nullptr;
  QFileDialog* mpFileDialogExportLayer = nullptr;
  QFileDialog* mpFileDialogOpen = nullptr;
  QFileDialog* mpFileDialogImport = nullptr;
  QFileDialog* mpFileDialogSaveAs = nullptr;
  QFileDialog* mpFileDialogExportSvg = nullptr;
  // Kept by Save As while its file dialog is open.
  std::function<void()> mFunAfterSave;
  std::unique_ptr<ArtworkFile> mpArtworkFile;
  std::unique_ptr<PsdLayers> mpPsdLayers;
  std::unique_ptr<PluginPhotoshop> mpPluginPhotoshop;
  // Before the document commands exist (the constructor's first title).
  QString mCurrentFile;
  std::unique_ptr<DocumentCommands> mpDocumentCommands;
  std::unique_ptr<VectorStrokeCommands> mpVectorStrokeCommands;
  std::unique_ptr<RemoteData> mpRemoteData;
  AutoSaver* mpAutoSaver = nullptr;
  int mDropDownloadTimeoutMs = 0;

  QMenu* mpHelpMenu = nullptr;
  QAction* mpActionShowLayer = nullptr;
  QAction* mpActionShowSafeBoundary = nullptr;
  QAction* mpActionFullscreen = nullptr;
  QAction* mpActionTileLayer = nullptr;
  QAction* mpActionUndo = nullptr;
  QAction* mpActionRedo = nullptr;
  // Null until the first notice of their kind.
  QAction* mpActionUpdate = nullptr;
  QAction* mpActionUpgrade = nullptr;
  // Work only on an editable (vector) layer.
  std::vector<QAction*> mEditorToolActions;
  std::vector<QDockWidget*> mDocks;
  // Menus open right now (a second may open before the first has closed).
  int mOpenMenus = 0;
  std::unique_ptr<IdleLoopSteps> mpIdleSteps;

  // Set once the artwork has been closed on the way out.
  bool mCloseAllowed = false;
  bool mWasMaximized = false;
  // An update pop-up held back while the splash screen is up.
  DelayedEvent mUpdateNoticeEvent{std::string()};
};
