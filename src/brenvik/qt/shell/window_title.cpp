/*
 * Assembles the main window title piece by piece, adding parts only when a file or a canvas
 * exists.
 */
#include "window_title.h"

#include <QFileInfo>

#include "application_constants.h"

QString MakeWindowTitle(QString const& fileName, bool isSaved, bool hasCanvas, int canvasWidth, int canvasHeight,
                        int safeBoundary)
{
  QString title = QStringLiteral("%1 %2").arg(GetProductName()).arg(GetVersionMajor());
  if (!fileName.isEmpty()) {
    title += QStringLiteral(" | ") + QFileInfo(fileName).fileName();
    if (!isSaved)
      title += QStringLiteral("*");
  }
  if (hasCanvas)
    title += QStringLiteral(" | %1 x %2 pixels").arg(canvasWidth - 2 * safeBoundary).arg(canvasHeight - 2 * safeBoundary);
  return title;
}
