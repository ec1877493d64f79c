/*
 * Builds DocumentCommands and passes the window's document slots on to it. ConnectDocumentCommands
 * gathers the new-artwork and file dialogs into DocumentDialogs, and the window-side effects
 * (title, background colour, dialog folders, picture import, autosave write) into
 * DocumentWindowHooks lambdas. It then hands these over together with the canvas and its two saved
 * flags. Every slot below dereferences mpDocumentCommands, so none of them may run before this
 * method.
 */
#include "main_window.h"

#include "auto_saver.h"
#include "dialog_new_artwork.h"
#include "document_commands.h"
#include "glwidget.h"
#include "panel_gradients.h"

// The document commands' slots: the work and its posting into the painting
// loop are DocumentCommands' (document_commands*.cpp).

void MainWindow::ConnectDocumentCommands()
{
  DocumentDialogs dialogs;
  dialogs.mpNewArtwork = mpDialogNewArtwork;
  dialogs.mpOpen = mpFileDialogOpen;
  dialogs.mpImport = mpFileDialogImport;
  dialogs.mpSaveAs = mpFileDialogSaveAs;
  dialogs.mpExportCanvas = mpFileDialogExportCanvas;
  dialogs.mpExportLayer = mpFileDialogExportLayer;
  dialogs.mpExportSvg = mpFileDialogExportSvg;
  DocumentWindowHooks hooks;
  // Each hook captures the window, so the commands can act on it without knowing its type.
  hooks.mSetWindowTitle = [this](QString const& title) { setWindowTitle(title); };
  hooks.mSetBackgroundColor = [this](QColor const& color) {
    // The colour is dropped when the gradient panel does not exist.
    if (mpPanelGradients)
      mpPanelGradients->SetBgColor(color);
  };
  hooks.mUpdateFileDialogsDirectory = [this] { UpdateFileDialogsDirectory(); };
  hooks.mImportPicture = [this](QString const& filename) { mpGLWidget->ImportPicture(filename); };
  hooks.mWriteAutosave = [this] { GetAutoSaver().Save(); };
  mpDocumentCommands = std::make_unique<DocumentCommands>(mpGLWidget, mpGLWidget->mIsSaved,
                                                          mpGLWidget->mIsSavedComplete, dialogs, hooks);
  // Carries over the name stored in mCurrentFile before the commands existed, so the titles they
  // build start from it.
  mpDocumentCommands->SetCurrentFile(mCurrentFile);
}

void MainWindow::CloseArtwork(std::function<void()> fOnClosed) { mpDocumentCommands->CloseArtwork(fOnClosed); }

void MainWindow::OpenArtwork(QString filename) { mpDocumentCommands->OpenArtwork(filename); }

void MainWindow::OpenArtwork() { OpenArtwork(QString()); }

void MainWindow::OpenDialogAccepted() { mpDocumentCommands->OpenDialogAccepted(); }

void MainWindow::CreateNewArtwork() { mpDocumentCommands->CreateNewArtwork(); }

void MainWindow::DialogNewArtworkAccepted() { mpDocumentCommands->DialogNewArtworkAccepted(); }

void MainWindow::ExportCanvas() { mpDocumentCommands->ExportCanvas(); }

void MainWindow::ExportCurrentLayer() { mpDocumentCommands->ExportCurrentLayer(); }

void MainWindow::ImportFile() { mpDocumentCommands->ImportFile(); }

void MainWindow::SaveFileAsDialogAccepted() { mpDocumentCommands->SaveFileAsDialogAccepted(); }

void MainWindow::SaveFileAs(std::function<void()> fOnSaved) { mpDocumentCommands->SaveFileAs(fOnSaved); }

// An empty std::function stands for "no callback" here and in the other forms without one.
void MainWindow::SaveFileAs() { SaveFileAs(std::function<void()>()); }

void MainWindow::SaveFile(std::function<void()> fOnSaved) { mpDocumentCommands->SaveFile(fOnSaved); }

void MainWindow::SaveFile() { SaveFile(std::function<void()>()); }

void MainWindow::SaveFile(QString filename, std::function<void()> fOnSaved)
{
  mpDocumentCommands->SaveFile(filename, fOnSaved);
}

void MainWindow::SaveFile(QString filename) { SaveFile(filename, std::function<void()>()); }
