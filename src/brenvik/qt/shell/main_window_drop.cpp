// What the window does with things dropped onto it: documents open,
// pictures and the images of web pages are placed on the canvas, and a
// downloaded brush preset goes into the preset library.
#include "main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "artwork_file.h"
#include "brush_presets_view.h"
#include "drop_data.h"
#include "glwidget.h"
#include "memory_manager.h"
#include "message_boxes.h"
#include "panel_brush_presets.h"
#include "psd_layers.h"
#include "remote_data.h"

namespace
{
// The picture a drag carries, freeing old undo steps while memory is short.
// False after a message; the picture is never null on true.
bool ConvertDroppedImage(QMimeData const& data, QImage& image)
{
  try {
    // Only a picture that cannot be held frees undo steps: the reading
    // throws std::bad_alloc for that alone.
    if (!RunWithMemoryRetry([&] { image = ImageFromDragData(data); })) {
      ShowErrorMessage(QObject::tr("Not enough memory for loading the image."));
      return false;
    }
  } catch (std::exception const& e) {
    // Too large, or not a picture at all: no undo step is freed for that.
    ShowExceptionMessage(e, QObject::tr("Unable to import the image."));
    return false;
  }
  if (image.isNull()) {
    // The other program handed over no bytes (it failed to give them, or
    // the transfer timed out): nothing to read, and nothing to free for it.
    ShowErrorMessage(QObject::tr("Unable to import the image.\n\nError: The dropped data holds no picture."));
    return false;
  }
  return true;
}
} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* pEvent)
{
  QMimeData const* pData = pEvent->mimeData();
  // Picture data is taken whatever its type here; the drop decides by the
  // formats the program reads, which the toolkit's own judgment ("has an
  // image") does not know.
  if ((pData->hasUrls() || OffersPictureData(*pData)) && pEvent->source() != this)
    pEvent->acceptProposedAction();
  else
    pEvent->ignore();
}

void MainWindow::dropEvent(QDropEvent* pEvent)
{
  QMimeData const* pData = pEvent->mimeData();
  QUrl url;
  QString sourcePage;
  if (pData->hasFormat(QLatin1String(kDragSourcePageFormat)))
    sourcePage = ReadDragSourcePage(pData->data(QLatin1String(kDragSourcePageFormat)));
  if (pData->hasHtml()) {
    const QString address = ImageAddressFromHtml(pData->html(), sourcePage);
    if (!address.isEmpty())
      url = QUrl(address);
  }
  if (url.isEmpty() && pData->hasUrls() && !pData->urls().isEmpty())
    url = pData->urls().first();

  if (url.isEmpty()) {
    if (!OffersPictureData(*pData)) {
      pEvent->ignore();
      return;
    }
    QImage image;
    if (ConvertDroppedImage(*pData, image)) {
      mpGLWidget->ImportPicture(image, QString());
      pEvent->acceptProposedAction();
    }
    return;
  }

  // In any case, as the file dialogs and the open command take it.
  const QString suffix = QFileInfo(url.path()).suffix().toLower();
  if (url.isLocalFile()) {
    const QString path = url.toLocalFile();
    if (suffix == ArtworkFile::GetExtension() || suffix == PsdLayers::GetExtension())
      OpenArtwork(path);
    else
      mpGLWidget->ImportPicture(path);
  } else {
    // The image a browser hands over beside the address; a failed
    // conversion leaves it null and the download is used.
    QImage carried;
    if (OffersPictureData(*pData)) {
      try {
        carried = ImageFromDragData(*pData);
      } catch (std::exception const&) {
        carried = QImage();
      }
    }
    DownloadDroppedImage(url, carried);
  }
  pEvent->acceptProposedAction();
}

void MainWindow::DownloadDroppedImage(QUrl const& url, QImage const& carried)
{
  // The library names a preset from the readable address; the client is
  // given the escaped form, which names beyond Latin-1 survive.
  const QString address = url.toString();
  const QString fetched = QString::fromLatin1(url.toEncoded());
  const auto onError = [](int, int) { ShowErrorMessage(QStringLiteral("Unable to download the image.")); };
  const QString path = url.path();
  const auto onBody = [this, address, path, carried](QByteArray const& body) {
    if (mpPanelBrushPresets->GetBrushPresetsView()->ImportDownloadedBrush(address, body))
      return;
    if (!carried.isNull()) {
      mpGLWidget->ImportPicture(carried, QString());
      return;
    }
    QImage image;
    try {
      if (!RunWithMemoryRetry([&] { image = ImageFromDownload(body, path); })) {
        ShowErrorMessage(tr("Not enough memory for loading the image."));
        return;
      }
    } catch (std::exception const& e) {
      // The reader's reason, as Open and Import give it.
      ShowExceptionMessage(e, QStringLiteral("Unable to open the image."));
      return;
    }
    mpGLWidget->ImportPicture(image, QString());
  };
  // Only http and https are fetched; the client refuses any other scheme
  // through the error callback. An address that makes no URL at all would
  // call nothing, so it is reported here.
  if (!mpRemoteData->Get(fetched, onBody, onError, mDropDownloadTimeoutMs))
    onError(0, 0);
}
