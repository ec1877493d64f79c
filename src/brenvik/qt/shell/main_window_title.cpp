/*
 * Passes the current file name to the document commands once they exist. Until then, the window
 * keeps the name itself and sets its own title.
 */
#include "main_window.h"

#include "document_commands.h"
#include "window_title.h"

QString MainWindow::GetCurrentFile() const
{
  return mpDocumentCommands ? mpDocumentCommands->GetCurrentFile() : mCurrentFile;
}

void MainWindow::SetCurrentFile(const QString& filename)
{
  if (mpDocumentCommands) {
    mpDocumentCommands->SetCurrentFile(filename);
    return;
  }
  // The constructor's first title: no dialogs and no artwork yet.
  mCurrentFile = filename;
  setWindowTitle(MakeWindowTitle(filename, true, false, 0, 0, 0));
}

void MainWindow::OnArtworkChanged(Action*)
{
  if (mpDocumentCommands)
    mpDocumentCommands->OnArtworkChanged();
}
