#include "brush_presets_view.h"

#include <algorithm>
#include <stdexcept>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>

#include "application_paths.h"
#include "brush_presets_model.h"
#include "file_bytes.h"
#include "message_boxes.h"
#include "remote_data.h"

namespace
{
static_assert(BrushPresetsView::MAX_DROPPED_BYTES <= BrushPresetsModel::MAX_FILE_BYTES,
              "a dropped preset is stored as it came and must be read again at the next start");

bool IsWebScheme(QUrl const& url)
{
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The source of the first image tag of dropped HTML, in any letter case,
// when it is a web address; empty otherwise (a relative source, a file).
QString ImageAddressOfHtml(QString const& html)
{
  static const QRegularExpression imageSource(
    QStringLiteral("<\\s*[iI][mM][gG]\\s[^>]*[sS][rR][cC]=[\"']([^\"']*)"));
  const QRegularExpressionMatch match = imageSource.match(html);
  if (!match.hasMatch())
    return QString();
  const QString address = match.captured(1);
  if (!address.contains(QStringLiteral("://")) || !IsWebScheme(RemoteData::MakeUrl(address)))
    return QString();
  return address;
}
} // namespace

BrushPresetsView::BrushPresetsView(QWidget* pParent) : QListView(pParent), mpRemoteData(new RemoteData())
{
  setDragEnabled(true);
  setDragDropOverwriteMode(false);
  setDragDropMode(QAbstractItemView::InternalMove);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setViewMode(QListView::IconMode);
  setIconSize(QSize(58, 58));
  setSpacing(2);
  setResizeMode(QListView::Adjust);
  setWordWrap(true);
  mpRemoteData->SetMaxReplyBytes(MAX_DROPPED_BYTES);
}

// Downloads still running are dropped with the client, their callbacks
// never called.
BrushPresetsView::~BrushPresetsView() { delete mpRemoteData; }

void BrushPresetsView::SetModel(BrushPresetsModel* pModel)
{
  setModel(pModel);
  mpModel = pModel;
}

int BrushPresetsView::SelectedRow() const
{
  const QModelIndexList selected = selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

bool BrushPresetsView::ImportPresetFile(QString const& path, QString const& name)
{
  if (!mpModel)
    return false;
  // The file goes into the library as it is, so only what the library
  // reads at start is taken.
  QByteArray bytes;
  QString error;
  if (!ReadRegularFileBytes(path, BrushPresetsModel::MAX_FILE_BYTES, &bytes, &error))
    return false;
  BrushPreset preset;
  if (!preset.LoadFromData(bytes))
    return false;
  MakeTitleFromIdentifier(preset.mName, name);
  int row = -1;
  try {
    mpModel->SavePreset(preset, true, &row, bytes);
  } catch (std::runtime_error const& e) {
    // A preset all the same: the caller must not take it for a picture.
    ShowErrorMessage(QString::fromStdString(e.what()));
    return true;
  }
  setCurrentIndex(mpModel->index(row));
  emit SelectionChanged(row);
  return true;
}

bool BrushPresetsView::ImportDownloadedBrush(QString const& address, QByteArray const& data)
{
  // A name of our own in the shared temporary folder: a fixed one could be
  // a link planted there, and the body would be written wherever it points.
  QTemporaryFile file(GetTempLocation() + QStringLiteral("/brenvik_tmp_brush_XXXXXX.png"));
  if (!file.open() || file.write(data) != data.size() || !file.flush())
    return false;
  file.close();

  QString name;
  static const QRegularExpression fileName(QStringLiteral("/([^/]*)\\.png"));
  const QRegularExpressionMatch match = fileName.match(address);
  if (match.hasMatch())
    name = match.captured(1).replace(QLatin1Char('_'), QLatin1Char(' '));
  // An address without a "<name>.png" would make a hidden ".png" file that
  // the next start no longer lists.
  if (name.trimmed().isEmpty())
    name = QStringLiteral("Downloaded Brush");
  return ImportPresetFile(file.fileName(), name);
}

void BrushPresetsView::mousePressEvent(QMouseEvent* pEvent)
{
  QListView::mousePressEvent(pEvent);
  if (pEvent->button() == Qt::LeftButton)
    mPressPosition = pEvent->pos();
}

void BrushPresetsView::mouseReleaseEvent(QMouseEvent* pEvent)
{
  QListView::mouseReleaseEvent(pEvent);
  if (pEvent->button() != Qt::LeftButton)
    return;
  // Only a release on the pressed row chooses it; keyboard moves never do.
  const int pressed = indexAt(mPressPosition).row();
  const int released = indexAt(pEvent->pos()).row();
  if (pressed == released && pressed >= 0)
    emit SelectionChanged(pressed);
}

void BrushPresetsView::dragEnterEvent(QDragEnterEvent* pEvent)
{
  QMimeData const* pData = pEvent->mimeData();
  if ((pData->hasUrls() || pData->hasImage()) && pEvent->source() != this)
    pEvent->acceptProposedAction();
  else
    pEvent->ignore();
}

void BrushPresetsView::dragMoveEvent(QDragMoveEvent* pEvent)
{
  // The list's own handling would refuse what its model cannot decode: a
  // drag from outside is taken wherever it is held.
  if (pEvent->source() == this) {
    QListView::dragMoveEvent(pEvent);
    return;
  }
  QMimeData const* pData = pEvent->mimeData();
  if (pData->hasUrls() || pData->hasImage())
    pEvent->acceptProposedAction();
  else
    pEvent->ignore();
}

void BrushPresetsView::dropEvent(QDropEvent* pEvent)
{
  // Rows are never moved: a drag within the view changes nothing.
  if (pEvent->source() == this) {
    pEvent->ignore();
    return;
  }
  QMimeData const* pData = pEvent->mimeData();
  QString address;
  QUrl fileUrl;
  if (pData->hasHtml())
    address = ImageAddressOfHtml(pData->html());
  if (address.isEmpty() && pData->hasUrls() && !pData->urls().isEmpty()) {
    const QUrl url = pData->urls().first();
    // A file is read only when the drag itself lists it (a file manager);
    // web addresses go to the client, which refuses any other scheme.
    if (url.isLocalFile())
      fileUrl = url;
    else
      address = QString::fromLatin1(url.toEncoded());
  }
  if (address.isEmpty() && fileUrl.isEmpty()) {
    if (pData->hasImage())
      ShowErrorMessage(tr("Your browser does not support Drag & Drop metadata.\n\nPlease try another browser or "
                          "read FAQ on the website for more info."));
    else
      pEvent->ignore();
    return;
  }

  if (!fileUrl.isEmpty()) {
    pEvent->acceptProposedAction();
    ImportDroppedFile(fileUrl.toLocalFile(), fileUrl.toString());
    return;
  }
  // The readable form names the preset; the client gets the escaped one.
  const QString name = RemoteData::MakeUrl(address).toString();
  const bool started = mpRemoteData->Get(
    address, [this, name](QByteArray const& body) { ImportDroppedBody(name, body); },
    [](int, int) { ShowErrorMessage(QStringLiteral("Unable to download the brush.")); }, mDownloadTimeoutMs);
  if (!started) {
    ShowErrorMessage(QStringLiteral("Unable to download the brush."));
    return;
  }
  pEvent->acceptProposedAction();
}

void BrushPresetsView::ImportDroppedFile(QString const& path, QString const& address)
{
  // Regular files only: a device or a pipe is never read.
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    ShowErrorMessage(QStringLiteral("Unable to download the brush."));
    return;
  }
  const QByteArray body = file.read(MAX_DROPPED_BYTES + 1);
  if (body.size() > MAX_DROPPED_BYTES || file.error() != QFileDevice::NoError) {
    ShowErrorMessage(QStringLiteral("Unable to download the brush."));
    return;
  }
  ImportDroppedBody(address, body);
}

void BrushPresetsView::ImportDroppedBody(QString const& address, QByteArray const& body)
{
  if (!ImportDownloadedBrush(address, body))
    ShowErrorMessage(QStringLiteral("The brush is not valid."));
}

void BrushPresetsView::resizeEvent(QResizeEvent* pEvent) { QListView::resizeEvent(pEvent); }

QSize BrushPresetsView::minimumSizeHint() const
{
  QSize hint = QListView::minimumSizeHint();
  if (mTallestItem > 0) {
    // The row stands between two spacings, inside the frame.
    const QMargins margins = viewportMargins();
    hint.setHeight(std::max(hint.height(), mTallestItem + 2 * spacing() + 2 * frameWidth() + margins.top() +
                                             margins.bottom()));
  }
  return hint;
}

// Runs whenever the items are laid out anew: rows added or removed, another
// font or style.
void BrushPresetsView::updateGeometries()
{
  QListView::updateGeometries();
  const int tallest = TallestItem();
  if (tallest != mTallestItem) {
    mTallestItem = tallest;
    updateGeometry();
  }
}

int BrushPresetsView::TallestItem() const
{
  int tallest = 0;
  if (QAbstractItemModel const* pModel = model())
    for (int row = 0; row < pModel->rowCount(rootIndex()); ++row)
      tallest = std::max(tallest, sizeHintForIndex(pModel->index(row, modelColumn(), rootIndex())).height());
  return tallest;
}
