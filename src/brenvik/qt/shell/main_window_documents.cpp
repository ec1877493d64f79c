#include "main_window.h"

#include <QFileDialog>
#include <QFileInfo>

#include "application_constants.h"
#include "artwork_file.h"
#include "canvas.h"
#include "dialog_question.h"
#include "glwidget.h"
#include "layer.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "scoped_guard.h"

// The document commands. Each slot posts its body into the pre-loop queue
// with the run-at-once flag, so that a body posted from another body (close,
// then open) runs within the same tick. Those not built yet do nothing: they
// never discard the artwork.

void MainWindow::ConnectDocumentCommands()
{
  connect(mpFileDialogExportCanvas, &QDialog::accepted, this, &MainWindow::ExportCanvas);
  connect(mpFileDialogExportLayer, &QDialog::accepted, this, &MainWindow::ExportCurrentLayer);
  connect(mpFileDialogOpen, &QDialog::accepted, this, &MainWindow::OpenDialogAccepted);
  connect(mpFileDialogImport, &QDialog::accepted, this, &MainWindow::ImportFile);
  connect(mpFileDialogSaveAs, &QDialog::accepted, this, &MainWindow::SaveFileAsDialogAccepted);
}

void MainWindow::CloseArtwork(std::function<void()> fOnClosed)
{
  if (!mpGLWidget)
    return;
  mpGLWidget->AddPreLoopEvent([this, fOnClosed] { CloseArtwork_Process(fOnClosed); }, true);
}

void MainWindow::CloseArtwork_Process(std::function<void()> fOnClosed)
{
  LayerManager* pManager = mpGLWidget->GetLayerManager();
  const Layer* pCurrent = pManager ? pManager->GetCurrentLayer() : nullptr;
  const bool layered = pManager && (pManager->GetLayersCount() != 1 ||
                                    (pCurrent && const_cast<Layer*>(pCurrent)->GetType() != LayerType::BITMAP));
  const bool saved = mpGLWidget->mIsSaved;
  const bool complete = mpGLWidget->mIsSavedComplete;

  QString question;
  if (!saved)
    question = tr("Do you want to save changes?");
  else if (layered && !complete)
    question = tr("Do you want to save changes?\n\nNote: You should save it in .%1 format to keep all artwork data.")
                 .arg(ArtworkFile::GetExtension());
  if (question.isEmpty()) {
    if (fOnClosed)
      fOnClosed();
    return;
  }

  DialogQuestion dialog(QStringLiteral("Brenvik"), question, DialogQuestion::Yes | DialogQuestion::No |
                                                               DialogQuestion::Cancel,
                        DialogQuestion::Yes, this);
  dialog.exec();
  switch (dialog.GetResult()) {
  case DialogQuestion::Yes: SaveFile(fOnClosed); break;
  case DialogQuestion::No:
    if (fOnClosed)
      fOnClosed();
    break;
  default: break; // Cancel or dismissed: the artwork stays as it is
  }
}

void MainWindow::OpenArtwork(QString filename)
{
  if (!mpGLWidget)
    return;
  CloseArtwork([this, filename] {
    if (filename.isEmpty()) {
      mpFileDialogOpen->selectFile(QString());
      mpFileDialogOpen->show();
      return;
    }
    mpGLWidget->AddPreLoopEvent([this, filename] { OpenArtwork_Process(filename); }, true);
  });
}

void MainWindow::OpenArtwork() { OpenArtwork(QString()); }

void MainWindow::OpenArtwork_Process(QString filename)
{
  // Documents only so far; pictures and layered files come with the rest of
  // the command.
  ArtworkFile file(mpGLWidget);
  QSize size;
  int layerCount = 0;
  int safeBoundary = 0;
  if (!file.ReadInfo(filename, size, layerCount, safeBoundary)) {
    ShowErrorMessage(tr("Unable to open the file '%1'.").arg(QFileInfo(filename).absoluteFilePath()));
    return;
  }
  GLWidget* pCanvas = mpGLWidget;
  pCanvas->SetupNewArtwork(
    size.width(), size.height(),
    [pCanvas, &file, &filename, safeBoundary] {
      pCanvas->GetCanvas()->mSafeBoundary = safeBoundary;
      pCanvas->ChangeLockCount(false);
      ScopedGuard unlock([pCanvas] { pCanvas->ChangeLockCount(true); });
      if (!file.Load(filename))
        ShowErrorMessage(tr("Unable to load the artwork."));
    },
    false);
  SetCurrentFile(filename);
}

void MainWindow::OpenDialogAccepted()
{
  const QStringList files = mpFileDialogOpen->selectedFiles();
  if (!mpGLWidget || files.isEmpty())
    return;
  const QString filename = files.first();
  mpGLWidget->AddPreLoopEvent([this, filename] { OpenArtwork_Process(filename); }, true);
}

void MainWindow::CreateNewArtwork() {}

void MainWindow::DialogNewArtworkAccepted() {}

void MainWindow::ExportCanvas() {}

void MainWindow::ExportCurrentLayer() {}

void MainWindow::ImportFile() {}

void MainWindow::SaveFileAsDialogAccepted() {}

void MainWindow::SaveFileAs(std::function<void()>) {}

void MainWindow::SaveFileAs() { SaveFileAs(std::function<void()>()); }

void MainWindow::SaveFile(std::function<void()>) {}

void MainWindow::SaveFile() { SaveFile(std::function<void()>()); }

void MainWindow::SaveFile(QString, std::function<void()>) {}

void MainWindow::SaveFile(QString filename) { SaveFile(filename, std::function<void()>()); }
