// Bookkeeping, closing and new artworks. Open is in
// document_commands_open.cpp, save and export in document_commands_save.cpp.
#include "document_commands.h"

#include <cstdint>
#include <exception>
#include <new>
#include <utility>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include "actions.h"
#include "application_constants.h"
#include "artwork_file.h"
#include "psd_layers.h"
#include "canvas.h"
#include "canvas_limits.h"
#include "color_qt.h"
#include "critical_error.h"
#include "dialog_new_artwork.h"
#include "dialog_question.h"
#include "file_dialogs_folder.h"
#include "layer.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "painter_interface.h"
#include "window_title.h"

namespace {

// The default name carries the artwork format's extension, which SelectSaveAsFile then uses to
// pick the filter.
QString DefaultDocumentName()
{
  return QStringLiteral("BrenvikArtwork.") + ArtworkFile::GetExtension();
}

}  // namespace

// Each dialog that is present gets its accepted signal routed to the matching command; an absent
// one is skipped.
DocumentCommands::DocumentCommands(PainterQtInterface* pPainter, bool& isSaved, bool& isSavedComplete,
                                   DocumentDialogs dialogs, DocumentWindowHooks hooks, QObject* parent)
  : QObject(parent),
    mpPainter(pPainter),
    mIsSaved(isSaved),
    mIsSavedComplete(isSavedComplete),
    mDialogs(dialogs),
    mHooks(std::move(hooks)),
    mpArtworkFile(std::make_unique<ArtworkFile>(pPainter)),
    mpPsdLayers(std::make_unique<PsdLayers>(pPainter))
{
  // The new-artwork dialog connected its own settings slot first.
  if (mDialogs.mpNewArtwork)
    connect(mDialogs.mpNewArtwork, &QDialog::accepted, this, &DocumentCommands::DialogNewArtworkAccepted);
  if (mDialogs.mpOpen)
    connect(mDialogs.mpOpen, &QDialog::accepted, this, &DocumentCommands::OpenDialogAccepted);
  if (mDialogs.mpImport)
    connect(mDialogs.mpImport, &QDialog::accepted, this, &DocumentCommands::ImportFile);
  if (mDialogs.mpSaveAs)
    connect(mDialogs.mpSaveAs, &QDialog::accepted, this, &DocumentCommands::SaveFileAsDialogAccepted);
  if (mDialogs.mpExportCanvas)
    connect(mDialogs.mpExportCanvas, &QDialog::accepted, this, &DocumentCommands::ExportCanvas);
  if (mDialogs.mpExportLayer)
    connect(mDialogs.mpExportLayer, &QDialog::accepted, this, &DocumentCommands::ExportCurrentLayer);
}

DocumentCommands::~DocumentCommands() = default;

void DocumentCommands::Post(std::function<void()> body)
{
  // Every command body runs in the painting core's pre-loop queue; without a painter it is dropped
  // and never runs.
  if (!mpPainter)
    return;
  // The std::function is moved into the boost::function type the queue takes.
  mpPainter->AddPreLoopEvent(boost::function<void()>(std::move(body)), true);
}

void DocumentCommands::SetCurrentFile(QString const& filename)
{
  mCurrentFile = filename;
  // Keeps the Save As name and filter in step with the new file.
  SelectSaveAsFile();
  // The SVG export proposes the artwork's name with its own extension.
  if (mDialogs.mpExportSvg)
    mDialogs.mpExportSvg->selectFile(filename.isEmpty() ? QStringLiteral("BrenvikArtwork.svg")
                                                        : QFileInfo(filename).completeBaseName() + ".svg");
  // The size shows once the first artwork exists.
  ShowTitle(mpPainter && mpPainter->IsArtworkInitialized());
}

void DocumentCommands::ShowTitleOfNewArtwork()
{
  ShowTitle(true);
}

void DocumentCommands::ShowTitle(bool withSize)
{
  // The size and safe boundary enter the title only when asked for and a canvas exists; otherwise
  // zeros are passed with the size flag off.
  Canvas* canvas = withSize && mpPainter ? mpPainter->GetCanvas() : nullptr;
  const QString title = canvas ? MakeWindowTitle(mCurrentFile, mIsSaved, true, canvas->GetWidth(),
                                                 canvas->GetHeight(), canvas->mSafeBoundary)
                               : MakeWindowTitle(mCurrentFile, mIsSaved, false, 0, 0, 0);
  if (mHooks.mSetWindowTitle)
    mHooks.mSetWindowTitle(title);
}

void DocumentCommands::SelectSaveAsFile()
{
  QFileDialog* dialog = mDialogs.mpSaveAs;
  if (!dialog)
    return;
  const QString name = mCurrentFile.isEmpty() ? DefaultDocumentName() : QFileInfo(mCurrentFile).fileName();
  dialog->selectFile(name);
  // The first filter that lists the name's suffix, as in "PNG Image (*.png)".
  const QRegularExpression listsSuffix(
    QStringLiteral("\\(.*\\*\\.") + QRegularExpression::escape(QFileInfo(name).suffix().toLower()) +
    QStringLiteral(".*\\)"));
  for (QString const& filter : dialog->nameFilters()) {
    if (listsSuffix.match(filter).hasMatch()) {
      dialog->selectNameFilter(filter);
      break;
    }
  }
}

void DocumentCommands::OnArtworkChanged()
{
  // The title is redrawn only on the first change after a save, when the unsaved mark must appear;
  // later changes skip it.
  const bool wasSaved = mIsSaved;
  if (!mpPainter)
    return;
  MarkSaved(false, false);
  if (wasSaved)
    SetCurrentFile(mCurrentFile);
}

void DocumentCommands::OnSavedStateChanged(bool atSavedPosition)
{
  if (!mpPainter)
    return;
  const bool wasSaved = mIsSaved;
  // Back at the saved position through undo or redo, completeness returns to what the last save
  // recorded.
  if (atSavedPosition)
    MarkSaved(true, mCompleteAtSavedPosition);
  else
    MarkSaved(false, false);
  // Retitles only when the saved flag flips.
  if (wasSaved != mIsSaved)
    SetCurrentFile(mCurrentFile);
}

void DocumentCommands::RememberFolder(QString const& filePath)
{
  StoreOpenSaveFilePath(filePath);
  if (mHooks.mUpdateFileDialogsDirectory)
    mHooks.mUpdateFileDialogsDirectory();
}

void DocumentCommands::ShowFileDialog(QFileDialog& dialog)
{
  // Without the window's hook, open() shows the dialog window-modal and returns at once.
  if (mHooks.mShowFileDialog)
    mHooks.mShowFileDialog(dialog);
  else
    dialog.open();
}

bool DocumentCommands::IsLayered()
{
  LayerManager* layers = mpPainter->GetLayerManager();
  if (!layers)
    return false;
  Layer* current = layers->GetCurrentLayer();
  // Flat means exactly one layer, current and a bitmap; anything else counts as layered.
  return layers->GetLayersCount() != 1 || !current || current->GetType() != LayerType::BITMAP;
}

void DocumentCommands::CloseArtwork(std::function<void()> fOnClosed)
{
  // fOnClosed is copied into the posted body and runs later in the painting tick, not before this
  // returns.
  Post([this, fOnClosed] { CloseArtwork_Process(fOnClosed); });
}

void DocumentCommands::CloseArtwork_Process(std::function<void()> const& fOnClosed)
{
  const bool layered = IsLayered();
  QString question;
  // Unsaved work always asks; saved work asks only when it is layered and the last save did not
  // keep everything, as the question's note tells the user.
  if (!mIsSaved)
    question = QCoreApplication::translate("MainWindow", "Do you want to save changes?");
  else if (layered && !mIsSavedComplete)
    question = QCoreApplication::translate("MainWindow", "Do you want to save changes?\n\nNote: You should save it in "
                                                         ".%1 format to keep all artwork data.")
                 .arg(ArtworkFile::GetExtension());
  // Nothing to ask: the continuation runs at once.
  if (question.isEmpty()) {
    if (fOnClosed)
      fOnClosed();
    return;
  }

  DialogQuestion dialog(QStringLiteral("Brenvik"), question,
                        DialogQuestion::Yes | DialogQuestion::No | DialogQuestion::Cancel, DialogQuestion::Yes,
                        MessageBoxParent());
  dialog.exec();
  switch (dialog.GetResult()) {
    case DialogQuestion::Yes:
      // Yes passes the continuation on to SaveFile instead of running it here.
      SaveFile(fOnClosed);
      break;
    case DialogQuestion::No:
      if (fOnClosed)
        fOnClosed();
      break;
    default:
      // Cancel, or closed without an answer: the artwork stays.
      break;
  }
}

void DocumentCommands::CreateNewArtwork()
{
  if (!mpPainter)
    return;
  // The new-artwork dialog opens only after the old artwork is closed or saved; Cancel in the
  // question leaves it unopened.
  CloseArtwork([this] {
    if (mDialogs.mpNewArtwork)
      mDialogs.mpNewArtwork->exec();
  });
}

void DocumentCommands::DialogNewArtworkAccepted()
{
  // Posted so the new canvas is built in the painting tick rather than inside the dialog's signal.
  Post([this] { DialogNewArtworkAccepted_Process(); });
}

void DocumentCommands::DialogNewArtworkAccepted_Process()
{
  DialogNewArtwork* dialog = mDialogs.mpNewArtwork;
  if (!dialog)
    return;
  const int width = dialog->GetWidth();
  const int height = dialog->GetHeight();
  // A percentage of the mean side: 1920 x 1080 at 5 % gives (3000 x 0.5) x 0.05 = 75 pixels per
  // side, truncated.
  const int safeBoundary =
    static_cast<int>(static_cast<float>(width + height) * 0.5f * (static_cast<float>(dialog->GetSafeBoundaryPercent()) / 100.0f));
  SetupNewArtwork(width, height, dialog->GetDpi(), safeBoundary);
}

void DocumentCommands::SetupNewArtwork(int width, int height, int dpi, int safeBoundary)
{
  if (!mpPainter)
    return;
  DialogNewArtwork* dialog = mDialogs.mpNewArtwork;
  // Without the dialog the background is an opaque black layer.
  const int background = dialog ? dialog->GetBackgroundIndex() : DialogNewArtwork::BLACK;
  const QColor backgroundColor = dialog ? dialog->GetBackgroundColor() : QColor(0, 0, 0, 255);
  try {
    // In 64 bits; a canvas no save image could hold is memory that cannot
    // be had, found before anything is allocated.
    const int64_t canvasWidth = static_cast<int64_t>(width) + 2 * static_cast<int64_t>(safeBoundary);
    const int64_t canvasHeight = static_cast<int64_t>(height) + 2 * static_cast<int64_t>(safeBoundary);
    // Invalid sizes take the same path as a failed allocation, so the one catch handles both.
    if (width < 1 || height < 1 || safeBoundary < 0 || !IsCanvasSizeAllowed(canvasWidth, canvasHeight))
      throw std::bad_alloc();

    // The lambda runs once the canvas exists: with a background, a filled layer goes in at 0 and
    // is rendered, then a transparent layer is added and moved to index 0; with NONE only the
    // transparent layer exists.
    mpPainter->SetupNewArtwork(
      static_cast<int>(canvasWidth), static_cast<int>(canvasHeight),
      [this, safeBoundary, background, backgroundColor] {
        mpPainter->GetCanvas()->mSafeBoundary = safeBoundary;
        LayerManager* layers = mpPainter->GetLayerManager();
        if (background != DialogNewArtwork::NONE) {
          layers->AddNewBitmapLayer(ColorToRgba(backgroundColor));
          layers->SetCurrentLayer(0);
          layers->RenderLayerAt(0);
        }
        layers->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
        if (background != DialogNewArtwork::NONE)
          layers->MoveLayer(1, 0);
      },
      false);
    // A dpi of 0, as in the fallback call, keeps the canvas's own resolution.
    if (dpi > 0)
      mpPainter->GetCanvas()->mResolution = static_cast<float>(dpi);
    if (mHooks.mSetBackgroundColor)
      mHooks.mSetBackgroundColor(background == DialogNewArtwork::NONE ? QColor(0, 0, 0) : backgroundColor);
    // An empty name leaves the artwork untitled and retitles the window.
    SetCurrentFile(QString());
  } catch (std::exception const&) {
    const QSize fallback = GetFallbackCanvasSize();
    bool fellBack = false;
    // Falls back only when the request was larger than the fallback: if the fallback were 3000 x
    // 2000, a 20000 x 20000 request retries at 3000 x 2000 with no boundary, while a request no
    // larger goes straight to the critical error.
    if (static_cast<int64_t>(width) * height > static_cast<int64_t>(fallback.width()) * fallback.height()) {
      try {
        // The nested call reads the same dialog background and marks the artwork saved itself.
        SetupNewArtwork(fallback.width(), fallback.height(), 0, 0);
        fellBack = true;
      } catch (std::exception const&) {
      }
    }
    if (!fellBack)
      throw critical_error(QCoreApplication::translate("MainWindow", "Could not allocate enough memory for a new canvas. "
                                                                     "\n\n Try to close other applications and run "
                                                                     "Brenvik again.")
                             .toUtf8()
                             .toStdString());
    ShowErrorMessage(QCoreApplication::translate("MainWindow", "Could not allocate enough memory for a new canvas (%1 x "
                                                               "%2 pixels), changing to default settings.")
                       .arg(width)
                       .arg(height));
  }
  // A fresh artwork counts as saved and complete, so closing it straight away asks nothing.
  MarkSaved(true, true);
}

void DocumentCommands::MarkSaved(bool saved, bool complete)
{
  // The core is told too; mCompleteAtSavedPosition and the history's saved mark change only on a
  // save, so OnSavedStateChanged can restore completeness after undoing back to this point.
  mpPainter->SetIsSaved(saved);
  mIsSaved = saved;
  mIsSavedComplete = complete;
  if (!saved)
    return;
  mCompleteAtSavedPosition = complete;
  if (Actions* actions = mpPainter->GetActions())
    actions->MarkSavedPosition();
}

void DocumentCommands::ImportFile()
{
  Post([this] { ImportFile_Process(); });
}

void DocumentCommands::ImportFile_Process()
{
  if (!mDialogs.mpImport)
    return;
  // Only the first selected file is imported, and its folder is remembered for the file dialogs.
  const QStringList files = mDialogs.mpImport->selectedFiles();
  if (files.isEmpty())
    return;
  RememberFolder(files.first());
  if (mHooks.mImportPicture)
    mHooks.mImportPicture(files.first());
}
