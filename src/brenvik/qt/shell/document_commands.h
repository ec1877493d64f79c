#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QObject>
#include <QString>

class ArtworkFile;
class PsdLayers;
class DialogNewArtwork;
class PainterQtInterface;
class QFileDialog;

// The dialogs the document commands work with; the main window owns them.
// A null dialog is skipped where it is only kept in step (the SVG dialog's
// selection) and makes its command do nothing otherwise.
struct DocumentDialogs
{
  DialogNewArtwork* mpNewArtwork = nullptr;
  QFileDialog* mpOpen = nullptr;
  QFileDialog* mpImport = nullptr;
  QFileDialog* mpSaveAs = nullptr;
  QFileDialog* mpExportCanvas = nullptr;
  QFileDialog* mpExportLayer = nullptr;
  QFileDialog* mpExportSvg = nullptr;
};

// What the document commands need of the main window. Empty hooks are
// skipped.
struct DocumentWindowHooks
{
  std::function<void(QString const&)> mSetWindowTitle;
  // The colour panel's background colour.
  std::function<void(QColor const&)> mSetBackgroundColor;
  // Makes "open_save_file_path" the folder of every file dialog.
  std::function<void()> mUpdateFileDialogsDirectory;
  // Loads a picture for the user to place over the canvas.
  std::function<void(QString const&)> mImportPicture;
  // Shows a file dialog without waiting (window-modal); empty: open().
  std::function<void(QFileDialog&)> mShowFileDialog;
  // Writes the window's crash-recovery autosave; empty: none is written.
  std::function<void()> mWriteAutosave;
};

// The commands that replace, close, write or add to the artwork, and the
// bookkeeping they share: the current file name, the window title with its
// unsaved mark and canvas size, and the canvas widget's two saved flags.
//
// Every command posts its body into the painting loop's pre-loop queue with
// the run-at-once flag, so the artwork changes at the start of a tick, and
// close, save and open chain within one tick when one posts the next. A
// command that may ask first takes its continuation (fOnClosed, fOnSaved).
// Without a painter every command does nothing.
//
// Nothing fails half-way: a file is read and checked whole before the
// artwork is touched, so a failed open leaves artwork, file name and flags
// as they were; every save replaces its file only once it is fully written,
// and a failed one leaves file, flags, file name and title alone and runs
// no continuation.
class DocumentCommands : public QObject
{
  Q_OBJECT

public:
  // isSaved and isSavedComplete are the canvas widget's flags; they must
  // outlive this object, as must the painter and the dialogs. Connects the
  // accepted() signal of the new-artwork, Open, Import, Save-as and export
  // dialogs to the commands here (after the new-artwork dialog's own
  // settings slot).
  DocumentCommands(PainterQtInterface* pPainter, bool& isSaved, bool& isSavedComplete, DocumentDialogs dialogs,
                   DocumentWindowHooks hooks, QObject* parent = nullptr);
  ~DocumentCommands() override;

  DocumentCommands(DocumentCommands const&) = delete;
  DocumentCommands& operator=(DocumentCommands const&) = delete;

  QString GetCurrentFile() const { return mCurrentFile; }

  // The only writer of the current file name: stores it and rebuilds the
  // window title and the Save-as and SVG dialogs' selections.
  void SetCurrentFile(QString const& filename);
  // A new artwork has just been built (the canvas has its size and safe
  // boundary, though the core has yet to mark it initialised): the title
  // shows its size from now on, also for the default artwork at start-up.
  void ShowTitleOfNewArtwork();
  // The undo history recorded an action: unsaved from now on; the title
  // gains its mark on the first change only.
  void OnArtworkChanged();
  // The undo history moved (undo, redo) or a change was kept unrecorded:
  // saved exactly when it stands where it stood at the last save or open.
  void OnSavedStateChanged(bool atSavedPosition);

  // Asks whether to save when the artwork holds unsaved work, then runs
  // fOnClosed; Cancel or a dismissed question runs nothing.
  void CloseArtwork(std::function<void()> fOnClosed);
  void CloseArtwork_Process(std::function<void()> const& fOnClosed);

  // Menu "New...": closes, then runs the new-artwork dialog.
  void CreateNewArtwork();
  void DialogNewArtworkAccepted();
  void DialogNewArtworkAccepted_Process();
  // A new artwork of width x height pixels inside safeBoundary pixels on
  // every side, with the new-artwork dialog's background; dpi <= 0 keeps
  // the default resolution. When memory runs out: 800 x 600 without safe
  // boundary and a message, or critical_error when even that fails.
  void SetupNewArtwork(int width, int height, int dpi, int safeBoundary);

  // Closes, then opens the file; an empty name shows the Open dialog.
  void OpenArtwork(QString const& filename = QString());
  void OpenDialogAccepted();
  void OpenArtwork_Process(QString const& filename);
  // Opens a crash-recovery autosave: its folder is not remembered for the
  // file dialogs, and fOnOpened runs only when the whole file was opened.
  void OpenRecovery(QString const& filename, std::function<void()> fOnOpened);

  void ImportFile();
  void ImportFile_Process();

  // Whether writing the artwork in the format keeps everything it holds
  // (suffix in lower case).
  bool CanSaveInFormat(QString const& suffix);

  // In place when the current file's format keeps everything, else Save As.
  void SaveFile(std::function<void()> fOnSaved = {});
  void SaveFile(QString const& filename, std::function<void()> fOnSaved = {});
  void SaveFile_Process(QString const& filename, std::function<void()> const& fOnSaved);
  // Keeps fOnSaved for the Save-as dialog's acceptance and shows it.
  void SaveFileAs(std::function<void()> fOnSaved = {});
  void SaveFileAsDialogAccepted();

  void ExportCanvas();
  void ExportCurrentLayer();
  void ExportCanvas_Process();
  void ExportCurrentLayer_Process();

private:
  // Posts the body into the pre-loop queue, run at once when the queue runs.
  void Post(std::function<void()> body);
  void SelectSaveAsFile();
  void ShowTitle(bool withSize);
  void RememberFolder(QString const& filePath);
  void ShowFileDialog(QFileDialog& dialog);
  bool IsLayered();
  // fOnOpened (may be empty) runs once the whole file was opened.
  void OpenFile(QString const& filename, std::function<void()> const& fOnOpened);
  // Each true when the whole file was opened.
  bool OpenDocument(QString const& filename);
  bool OpenPicture(QString const& filename);
  // Titled with the file and saved, or, when part of it did not make it,
  // untitled and unsaved.
  bool FinishOpen(QString const& filename, bool whole, bool keepsEverything);
  // A layered PSD file: once the re-render is idle (else posted again for
  // the next tick, fOnOpened with it) the autosave is written, then the
  // file is read and checked whole before the artwork is touched.
  void OpenPsd(QString const& filename, std::function<void()> const& fOnOpened);
  // Sets up a new artwork of the size and fills it with notifications muted;
  // complete is false when the fill failed (the user has been told). False
  // when the artwork could not be set up: the user has been told and the
  // default canvas made.
  bool FillNewArtwork(QString const& absolutePath, int width, int height, std::function<bool()> const& fill,
                      bool& complete);
  // Both canvas-widget flags.
  void MarkSaved(bool saved, bool complete);
  // Whether the file kept everything the artwork holds; throws what failed.
  bool WriteArtwork(QString const& filename, QString const& suffix);
  void Export(QFileDialog* dialog, bool currentLayer);

  PainterQtInterface* mpPainter;
  bool& mIsSaved;
  bool& mIsSavedComplete;
  DocumentDialogs mDialogs;
  DocumentWindowHooks mHooks;
  std::unique_ptr<ArtworkFile> mpArtworkFile;
  std::unique_ptr<PsdLayers> mpPsdLayers;
  QString mCurrentFile;
  std::function<void()> mAfterSave;
  // mIsSavedComplete as it was at the saved position, for a return to it.
  bool mCompleteAtSavedPosition = true;
};
