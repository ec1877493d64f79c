#include "main_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegExp>

#include "application_constants.h"
#include "artwork_file.h"
#include "canvas.h"
#include "glwidget.h"

void MainWindow::SetCurrentFile(const QString& filename)
{
  mCurrentFile = filename;
  const QString name = QFileInfo(filename).fileName();
  QString title = QStringLiteral("%1 %2").arg(GetProductName()).arg(GetVersionMajor());
  if (!filename.isEmpty()) {
    title += QStringLiteral(" | ") + name;
    if (mpGLWidget && !mpGLWidget->mIsSaved)
      title += QLatin1Char('*');
  }

  if (mpFileDialogSaveAs) {
    const QString offered = filename.isEmpty() ? QStringLiteral("BrenvikArtwork.") + ArtworkFile::GetExtension() : name;
    mpFileDialogSaveAs->selectFile(offered);
    // The filter whose patterns hold the offered name's suffix.
    const QRegExp pattern(QStringLiteral("\\(.*\\*\\.") + QFileInfo(offered).suffix().toLower() +
                            QStringLiteral(".*\\)"),
                          Qt::CaseSensitive, QRegExp::RegExp);
    for (const QString& filter : mpFileDialogSaveAs->nameFilters()) {
      if (pattern.indexIn(filter) >= 0) {
        mpFileDialogSaveAs->selectNameFilter(filter);
        break;
      }
    }
  }
  if (mpFileDialogExportSvg)
    mpFileDialogExportSvg->selectFile(filename.isEmpty() ? QStringLiteral("BrenvikArtwork.svg") : name);

  if (mpGLWidget && mpGLWidget->IsArtworkInitialized()) {
    Canvas* pCanvas = mpGLWidget->GetCanvas();
    const int border = 2 * pCanvas->mSafeBoundary;
    title += QStringLiteral(" | %1 x %2 pixels").arg(pCanvas->GetWidth() - border).arg(pCanvas->GetHeight() - border);
  }
  setWindowTitle(title);
}

void MainWindow::OnArtworkChanged(Action*)
{
  const bool wasSaved = mpGLWidget->mIsSaved;
  mpGLWidget->SetIsSaved(false);
  mpGLWidget->mIsSavedComplete = false;
  if (wasSaved)
    SetCurrentFile(mCurrentFile);
}
