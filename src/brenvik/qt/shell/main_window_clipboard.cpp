#include "main_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "canvas.h"
#include "drop_data.h"
#include "glwidget.h"
#include "image_qimage.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "message_boxes.h"

void MainWindow::CopyToClipboard()
{
  PostIdleStep([this] {
    auto* pLayer = dynamic_cast<LayerBitmap*>(mpGLWidget->GetLayerManager()->GetCurrentLayer());
    if (!pLayer)
      return;
    // The artwork proper: the safe boundary's margin stays behind. A vector
    // layer gives its rendered pixels.
    const QImage picture = ImageToNewQImage(pLayer->GetImage(), mpGLWidget->GetCanvas()->GetSafeBox());
    if (picture.isNull()) {
      ShowErrorMessage(tr("Not enough memory to copy the layer."));
      return;
    }
    QGuiApplication::clipboard()->setImage(picture.convertToFormat(QImage::Format_ARGB32));
  });
}

void MainWindow::PasteFromClipboard()
{
  // Another program's picture is read as a dropped one is: only in a format
  // we read, by that format's decoder alone.
  QMimeData const* pData = QGuiApplication::clipboard()->mimeData();
  if (!pData)
    return;
  QImage picture;
  try {
    picture = ImageFromDragData(*pData);
  } catch (std::exception const& e) {
    ShowExceptionMessage(e, tr("Unable to import the image."));
    return;
  }
  if (picture.isNull())
    return;
  // Placed like an imported picture.
  mpGLWidget->ImportPicture(picture, QString());
}
