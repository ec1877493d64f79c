// Writing the artwork: Save, Save As and the two flat exports. Every file is
// replaced only once it is fully written.
#include "document_commands.h"

#include <exception>
#include <stdexcept>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include "psd_layers.h"
#include "artwork_file.h"
#include "busy_cursor.h"
#include "canvas.h"
#include "dialog_question.h"
#include "image_qimage.h"
#include "layer.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "painter_interface.h"
#include "picture_file.h"
#include "stroke_repaint_idle.h"
#include "user_report.h"

// The native format always keeps everything, even without a painter; PNG and TGA qualify only for
// a single bitmap layer on a canvas without safe boundary; PSD defers to the PSD writer; any other
// suffix is false.
bool DocumentCommands::CanSaveInFormat(QString const& suffix)
{
  LayerManager* layers = mpPainter ? mpPainter->GetLayerManager() : nullptr;
  Canvas* canvas = mpPainter ? mpPainter->GetCanvas() : nullptr;
  if (suffix == ArtworkFile::GetExtension())
    return true;
  if (!layers || !canvas)
    return false;
  // A flat picture is written from the canvas's safe box alone (see WriteArtwork), so a second
  // layer, a non-bitmap layer or a boundary outside that box would be lost.
  if (suffix == QLatin1String("png") || suffix == QLatin1String("tga")) {
    Layer* current = layers->GetCurrentLayer();
    return layers->GetLayersCount() == 1 && canvas->mSafeBoundary == 0 && current &&
           current->GetType() == LayerType::BITMAP;
  }
  if (suffix == PsdLayers::GetExtension())
    return mpPsdLayers->KeepsWholeArtwork();
  return false;
}

void DocumentCommands::SaveFile(std::function<void()> fOnSaved)
{
  if (!mpPainter)
    return;
  // An unnamed artwork gives an empty suffix and goes to Save As; "Sketch.JPG" gives "jpg", which
  // CanSaveInFormat refuses, so it goes to Save As too.
  const QString suffix = QFileInfo(mCurrentFile).suffix().toLower();
  if (!mCurrentFile.isEmpty() && CanSaveInFormat(suffix))
    SaveFile(mCurrentFile, std::move(fOnSaved));
  else
    SaveFileAs(std::move(fOnSaved));
}

void DocumentCommands::SaveFile(QString const& filename, std::function<void()> fOnSaved)
{
  Post([this, filename, fOnSaved] { SaveFile_Process(filename, fOnSaved); });
}

void DocumentCommands::SaveFile_Process(QString const& filename, std::function<void()> const& fOnSaved)
{
  // While a re-render runs, this same call with the same arguments is posted again for the next
  // tick and nothing is written now.
  if (!WaitForIdleStrokeRepaint(mpPainter, [this, filename, fOnSaved] { SaveFile_Process(filename, fOnSaved); }))
    return;
  const QString suffix = QFileInfo(filename).suffix().toLower();
  bool keptEverything = false;
  BusyCursor busy;
  try {
    keptEverything = WriteArtwork(filename, suffix);
  } catch (std::exception const& e) {
    // The busy cursor ends before the message box, which waits for the user.
    busy.End();
    // Nothing changes and the command that asked for the save does not go
    // on: its artwork is not on disk.
    ShowErrorMessage(QCoreApplication::translate("MainWindow", "Unable to save the file '%1'.\n\nError: %2")
                       .arg(QFileInfo(filename).absoluteFilePath(), ExceptionText(e)));
    return;
  }
  busy.End();
  // keptEverything is false for PSD and flat pictures, so the complete flag records that the file
  // on disk holds less than the artwork.
  MarkSaved(true, keptEverything);
  SetCurrentFile(filename);
  // Runs only after a successful write, so a close or open waiting on the save goes on only when
  // the artwork is on disk.
  if (fOnSaved)
    fOnSaved();
}

bool DocumentCommands::WriteArtwork(QString const& filename, QString const& suffix)
{
  // What the writer kept, not what was asked of it.
  if (suffix == ArtworkFile::GetExtension())
    return mpArtworkFile->Save(filename, mpPainter->GetQImageSaveWithSafeBoundary());
  if (suffix == PsdLayers::GetExtension()) {
    // A PSD save is always reported as not keeping everything, matching the flags an opened PSD
    // gets.
    mpPsdLayers->Export(filename);
    return false;
  }
  Canvas* canvas = mpPainter->GetCanvas();
  QImage* picture = mpPainter->GetQImageSave();
  // The composite canvas, cropped to its safe box, goes through the painter's shared save image.
  ImageToQImage(canvas->GetImage(), picture, canvas->GetSafeBox());
  WritePictureFile(*picture, filename);
  return false;
}

void DocumentCommands::SaveFileAs(std::function<void()> fOnSaved)
{
  if (!mpPainter)
    return;
  // The continuation waits here until the dialog is accepted; a dismissed dialog leaves it for the
  // next SaveFileAs to replace.
  mAfterSave = std::move(fOnSaved);
  if (mDialogs.mpSaveAs)
    ShowFileDialog(*mDialogs.mpSaveAs);
}

void DocumentCommands::SaveFileAsDialogAccepted()
{
  if (!mDialogs.mpSaveAs)
    return;
  const QStringList files = mDialogs.mpSaveAs->selectedFiles();
  if (files.isEmpty())
    return;
  QString file = files.first();
  // A typed name without suffix takes one from the filter; a name with any suffix is kept as
  // typed.
  if (QFileInfo(file).suffix().isEmpty()) {
    // The suffix of the selected filter's first pattern: "JPEG Image (*.jpg)"
    // gives ".jpg".
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\*\\.([^\\s\\)]+)"));
    const QRegularExpressionMatch match = firstPattern.match(mDialogs.mpSaveAs->selectedNameFilter());
    // A filter without "(*.ext)", such as "All files (*)", leaves the name without suffix.
    if (match.hasMatch())
      file += QStringLiteral(".") + match.captured(1);
    // The dialog asked about the name as typed, not about this one: ask as
    // it would before a file is replaced. No shows the dialog again.
    if (file != files.first() && QFileInfo::exists(file)) {
      DialogQuestion question(mDialogs.mpSaveAs->windowTitle(),
                              QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                .arg(QFileInfo(file).fileName()),
                              DialogQuestion::Yes | DialogQuestion::No, DialogQuestion::No, MessageBoxParent());
      question.exec();
      // No or a dismissed question reopens the dialog with mAfterSave still kept, so the save can
      // go on.
      if (question.GetResult() != DialogQuestion::Yes) {
        ShowFileDialog(*mDialogs.mpSaveAs);
        return;
      }
    }
  }
  // The folder is remembered even if the write then fails.
  RememberFolder(file);
  // mAfterSave is passed on and stays stored until the next SaveFileAs.
  SaveFile(file, mAfterSave);
}

void DocumentCommands::ExportCanvas()
{
  Post([this] { ExportCanvas_Process(); });
}

void DocumentCommands::ExportCurrentLayer()
{
  Post([this] { ExportCurrentLayer_Process(); });
}

void DocumentCommands::ExportCanvas_Process()
{
  // The export dialog's selection is read only once the re-render is idle.
  if (WaitForIdleStrokeRepaint(mpPainter, [this] { ExportCanvas_Process(); }))
    Export(mDialogs.mpExportCanvas, false);
}

void DocumentCommands::ExportCurrentLayer_Process()
{
  if (WaitForIdleStrokeRepaint(mpPainter, [this] { ExportCurrentLayer_Process(); }))
    Export(mDialogs.mpExportLayer, true);
}

// Writes a flat copy only: the saved flags and current file name stay as they were.
void DocumentCommands::Export(QFileDialog* dialog, bool currentLayer)
{
  if (!dialog)
    return;
  const QStringList files = dialog->selectedFiles();
  if (files.isEmpty())
    return;
  const QString file = files.first();
  RememberFolder(file);
  BusyCursor busy;
  try {
    Canvas* canvas = mpPainter->GetCanvas();
    Image const* image = canvas->GetImage();
    if (currentLayer) {
      // Only a bitmap layer has pixels to export; any other type throws and ends in the same error
      // message.
      auto* layer = dynamic_cast<LayerBitmap*>(mpPainter->GetLayerManager()->GetCurrentLayer());
      if (!layer)
        throw std::runtime_error("The selected layer can not be exported.");
      image = layer->GetImage();
    }
    QImage* picture = mpPainter->GetQImageSave();
    // The layer is cropped to the canvas's safe box just as the whole canvas is.
    ImageToQImage(image, picture, canvas->GetSafeBox());
    WritePictureFile(*picture, file);
  } catch (std::exception const& e) {
    busy.End();
    ShowErrorMessage(QCoreApplication::translate("MainWindow", "Unable to export image to the file '%1'.\n\nError: %2")
                       .arg(QFileInfo(file).absoluteFilePath(), ExceptionText(e)));
  }
}
