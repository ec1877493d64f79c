// Opening a file into a new artwork: the whole file is read and checked
// before the artwork is touched.
#include "document_commands.h"

#include <exception>

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QSize>

#include "actions.h"
#include "artwork_content.h"
#include "artwork_file.h"
#include "psd_layers.h"
#include "busy_cursor.h"
#include "canvas.h"
#include "image_qimage.h"
#include "image_resolution.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "painter_interface.h"
#include "picture_file.h"
#include "scoped_guard.h"
#include "stroke_repaint_idle.h"
#include "user_report.h"

namespace {

QString UnableToOpen(QString const& absolutePath)
{
  return QCoreApplication::translate("MainWindow", "Unable to open the file '%1'.").arg(absolutePath);
}

void ShowUnableToOpen(QString const& absolutePath, std::exception const& e)
{
  ShowErrorMessage(QCoreApplication::translate("MainWindow", "Unable to open the file '%1'.\n\nError: %2")
                     .arg(absolutePath, ExceptionText(e)));
}

}  // namespace

void DocumentCommands::OpenArtwork(QString const& filename)
{
  if (!mpPainter)
    return;
  CloseArtwork([this, filename] {
    if (!filename.isEmpty()) {
      Post([this, filename] { OpenArtwork_Process(filename); });
    } else if (mDialogs.mpOpen) {
      mDialogs.mpOpen->selectFile(QString());
      ShowFileDialog(*mDialogs.mpOpen);
    }
  });
}

void DocumentCommands::OpenDialogAccepted()
{
  if (!mDialogs.mpOpen)
    return;
  const QStringList files = mDialogs.mpOpen->selectedFiles();
  if (files.isEmpty())
    return;
  const QString filename = files.first();
  Post([this, filename] { OpenArtwork_Process(filename); });
}

void DocumentCommands::OpenArtwork_Process(QString const& filename)
{
  if (!mpPainter)
    return;
  RememberFolder(filename);
  OpenFile(filename, {});
}

void DocumentCommands::OpenRecovery(QString const& filename, std::function<void()> fOnOpened)
{
  if (!mpPainter)
    return;
  // The autosave folder is no place for the file dialogs: a file saved there
  // under an autosave's name would be deleted at exit.
  CloseArtwork([this, filename, fOnOpened] { Post([this, filename, fOnOpened] { OpenFile(filename, fOnOpened); }); });
}

void DocumentCommands::OpenFile(QString const& filename, std::function<void()> const& fOnOpened)
{
  const QFileInfo info(filename);
  const QString suffix = info.suffix().toLower();
  if (!info.exists()) {
    ShowErrorMessage(
      QCoreApplication::translate("MainWindow", "File does not exist: '%1'.").arg(info.absoluteFilePath()));
    return;
  }
  const BusyCursor busy;
  if (suffix == PsdLayers::GetExtension()) {
    OpenPsd(filename, fOnOpened);
    return;
  }
  const bool opened = suffix == ArtworkFile::GetExtension() ? OpenDocument(filename) : OpenPicture(filename);
  if (opened && fOnOpened)
    fOnOpened();
}

bool DocumentCommands::OpenDocument(QString const& filename)
{
  const QString absolutePath = QFileInfo(filename).absoluteFilePath();
  QSize size;
  int layerCount = 0;
  int safeBoundary = 0;
  ArtworkContent content;
  try {
    if (!mpArtworkFile->ReadInfo(filename, size, layerCount, safeBoundary) ||
        !mpArtworkFile->ReadContent(filename, size.width(), size.height(), content)) {
      ShowErrorMessage(UnableToOpen(absolutePath) + QStringLiteral("\n\n") +
                       QCoreApplication::translate("MainWindow", "Error: %1").arg(mpArtworkFile->GetLastReadErrorText()));
      return false;
    }
  } catch (std::exception const& e) {
    // Nothing of the artwork was touched yet.
    ShowUnableToOpen(absolutePath, e);
    return false;
  }

  bool complete = false;
  if (!FillNewArtwork(absolutePath, size.width(), size.height(),
                      [this, safeBoundary, &content] {
                        mpPainter->GetCanvas()->mSafeBoundary = safeBoundary;
                        return mpArtworkFile->AddContent(content);
                      },
                      complete))
    return false;
  return FinishOpen(filename, complete, true);
}

bool DocumentCommands::FillNewArtwork(QString const& absolutePath, int width, int height,
                                      std::function<bool()> const& fill, bool& complete)
{
  complete = true;
  try {
    mpPainter->SetupNewArtwork(
      width, height,
      [this, &fill, &complete] {
        mpPainter->ChangeLockCount(false);
        ScopedGuard unmute([this] { mpPainter->ChangeLockCount(true); });
        if (!fill()) {
          complete = false;
          ShowErrorMessage(QStringLiteral("Unable to load the artwork."));
        }
      },
      false);
  } catch (std::exception const& e) {
    ShowUnableToOpen(absolutePath, e);
    SetupNewArtwork(800, 600, 0, 0);
    return false;
  }
  return true;
}

void DocumentCommands::OpenPsd(QString const& filename, std::function<void()> const& fOnOpened)
{
  // The autosave reads every layer, which a running re-render writes into.
  if (!WaitForIdleStrokeRepaint(mpPainter, [this, filename, fOnOpened] { OpenPsd(filename, fOnOpened); }))
    return;
  const QString absolutePath = QFileInfo(filename).absoluteFilePath();
  // The image library may bring the program down on a hostile file: the
  // artwork as it is now is kept first.
  if (mHooks.mWriteAutosave)
    mHooks.mWriteAutosave();
  std::unique_ptr<PsdLayerStack> stack;
  try {
    stack = mpPsdLayers->Read(filename);
  } catch (std::exception const& e) {
    ShowUnableToOpen(absolutePath, e);
    return;
  }

  bool complete = false;
  if (!FillNewArtwork(absolutePath, stack->GetWidth(), stack->GetHeight(),
                      [this, &stack] { return mpPsdLayers->AddLayers(*stack); }, complete))
    return;
  // A PSD file keeps no editable strokes or safe boundary.
  if (FinishOpen(filename, complete, false) && fOnOpened)
    fOnOpened();
}

bool DocumentCommands::OpenPicture(QString const& filename)
{
  const QString absolutePath = QFileInfo(filename).absoluteFilePath();
  QImage picture;
  try {
    picture = ReadPictureForCanvas(filename);
  } catch (std::exception const& e) {
    // Nothing of the artwork was touched yet.
    ShowUnableToOpen(absolutePath, e);
    return false;
  }

  bool placed = false;
  try {
    mpPainter->SetupNewArtwork(
      picture.width(), picture.height(),
      [this, &picture, &placed] {
        LayerManager* layers = mpPainter->GetLayerManager();
        LayerBitmap* layer = layers->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
        if (layer) {
          QImageToImage(&picture, layer->GetImage(), BoundingBox<int>(), Coord2d<int>(0, 0));
          layers->SetCurrentLayer(0);
          layers->RenderLayerAt(0);
          placed = true;
        }
        mpPainter->GetCanvas()->mResolution = DpiFromDotsPerMeter(picture.dotsPerMeterX());
      },
      false);
  } catch (std::exception const& e) {
    ShowUnableToOpen(absolutePath, e);
    SetupNewArtwork(800, 600, 0, 0);
    return false;
  }
  if (!placed)
    ShowErrorMessage(QStringLiteral("Unable to load the artwork."));
  return FinishOpen(filename, placed, false);
}

bool DocumentCommands::FinishOpen(QString const& filename, bool whole, bool keepsEverything)
{
  if (!whole) {
    // Part of the file is missing: it must not pass for the file, or a Save
    // would overwrite the whole of it with the part. Nor may an undo back
    // to the opened state pass for it.
    MarkSaved(false, false);
    if (Actions* actions = mpPainter->GetActions())
      actions->MarkUnrecordedChange();
    SetCurrentFile(QString());
    return false;
  }
  MarkSaved(true, keepsEverything);
  SetCurrentFile(filename);
  return true;
}
