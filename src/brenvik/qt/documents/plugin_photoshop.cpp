#include "plugin_photoshop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include "application_paths.h"
#include "artwork_image_decoder.h"
#include "artwork_limits.h"
#include "canvas.h"
#include "image.h"
#include "image_qimage.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "message_boxes.h"
#include "painter_interface.h"
#include "picture_reading.h"
#include "save_file.h"

namespace
{
constexpr int kDefaultAnswerTimeMs = 10000;

// The exchange folder is ours: a link there could send the layer (or take an
// answer) from anywhere.
bool IsLinked(QString const& path)
{
  return QFileInfo(path).isSymLink();
}

// The whole file, when it is a regular file reached without following a
// link and no larger than maxBytes; an empty array otherwise.
QByteArray ReadPlainFile(QString const& path, qint64 maxBytes, QString* pError, struct stat* pInfo)
{
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *pError = PluginPhotoshop::tr("The answer of the image editor cannot be opened.");
    return {};
  }
  struct stat& info = *pInfo;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
    ::close(fd);
    *pError = PluginPhotoshop::tr("The answer of the image editor is not a picture this artwork can take.");
    return {};
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *pError = PluginPhotoshop::tr("The answer of the image editor cannot be opened.");
    return {};
  }
  // Read one byte past the cap, so a file that grew meanwhile is caught.
  QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) {
    *pError = PluginPhotoshop::tr("The answer of the image editor is not a picture this artwork can take.");
    return {};
  }
  return bytes;
}

// A PNG ends with its IEND chunk: without it, the file is still being written.
bool IsCutShortPng(QByteArray const& bytes)
{
  static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
  static const QByteArray end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
  return bytes.startsWith(signature) && !bytes.endsWith(end);
}

// Which file was read, so a refusal is said once and only that file is taken.
QString FileIdentity(struct stat const& info)
{
  return QStringLiteral("%1:%2:%3:%4.%5")
    .arg(qulonglong(info.st_dev))
    .arg(qulonglong(info.st_ino))
    .arg(qlonglong(info.st_size))
    .arg(qlonglong(info.st_mtim.tv_sec))
    .arg(qlonglong(info.st_mtim.tv_nsec));
}

bool IsStillThere(QString const& path, struct stat const& read)
{
  struct stat now{};
  return ::lstat(QFile::encodeName(path).constData(), &now) == 0 && now.st_dev == read.st_dev &&
         now.st_ino == read.st_ino;
}
} // namespace

PluginPhotoshop::PluginPhotoshop(PainterQtInterface* pPainter) : QObject(nullptr), mpPainter(pPainter)
{
  mAnswerTimer.setSingleShot(true);
  mAnswerTimer.setInterval(kDefaultAnswerTimeMs);
  connect(&mAnswerTimer, &QTimer::timeout, this, &PluginPhotoshop::OnTimeout);
  connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this, &PluginPhotoshop::OnDirectoryChanged);
  connect(&mWatcher, &QFileSystemWatcher::fileChanged, this, &PluginPhotoshop::OnFileChanged);
}

PluginPhotoshop::~PluginPhotoshop() = default;

QString PluginPhotoshop::GetExchangeDir()
{
  return GetDataLocation() + QStringLiteral("/Data/Photoshop_plugin");
}

QString PluginPhotoshop::GetExchangeFilePath()
{
  return GetExchangeDir() + QStringLiteral("/brenvik2photoshop.dat");
}

QString PluginPhotoshop::GetReplyFilePath()
{
  return GetExchangeDir() + QStringLiteral("/photoshop2brenvik.dat");
}

bool PluginPhotoshop::EnsureExchangeDir()
{
  const QString dir = GetExchangeDir();
  return QFileInfo(dir).isDir() || QDir().mkpath(dir);
}

void PluginPhotoshop::ExportToPhotoshop()
{
  if (!mpPainter)
    return;
  // The layer is written inside the tick, where no pass is drawing into it.
  QPointer<PluginPhotoshop> self(this);
  mpPainter->AddMainLoopEvent(
    [self] {
      if (self)
        self->WriteCurrentLayer();
    },
    true);
}

void PluginPhotoshop::WriteCurrentLayer()
{
  LayerManager* pLayers = mpPainter->GetLayerManager();
  auto* pLayer = pLayers ? dynamic_cast<LayerBitmap*>(pLayers->GetCurrentLayer()) : nullptr;
  Image const* pImage = pLayer ? pLayer->GetImage() : nullptr;
  if (!pImage) {
    ShowErrorMessage(tr("Only a painted layer can be sent to the image editor."));
    return;
  }

  QImage picture(pImage->GetWidth(), pImage->GetHeight(), QImage::Format_ARGB32);
  QByteArray png;
  try {
    ImageToQImage(pImage, &picture, BoundingBox<int>());
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
      throw std::runtime_error("PNG");
  } catch (std::exception const&) {
    ShowErrorMessage(tr("The layer could not be prepared for the image editor."));
    return;
  }

  const QString path = GetExchangeFilePath();
  const bool folderReady = EnsureExchangeDir() && !IsLinked(GetExchangeDir());
  // The saver would write through a link at the file's place: drop the link.
  if (folderReady && IsLinked(path))
    QFile::remove(path);
  QSaveFile file(path);
  const bool written = folderReady && !IsLinked(path) && file.open(QIODevice::WriteOnly) &&
                       file.write(png) == png.size() && CommitSaveFile(file);
  if (!written) {
    ShowErrorMessage(tr("The layer could not be written to \"%1\".").arg(QDir::toNativeSeparators(path)));
    return;
  }
  Watch();
  mAnswerTimer.start();
}

void PluginPhotoshop::Watch()
{
  const QString dir = GetExchangeDir();
  if (!mWatcher.directories().contains(dir))
    mWatcher.addPath(dir);
  const QString file = GetExchangeFilePath();
  if (QFileInfo::exists(file) && !mWatcher.files().contains(file))
    mWatcher.addPath(file);
}

void PluginPhotoshop::ImportFromPhotoshop()
{
  if (QFileInfo(GetReplyFilePath()).exists() || IsLinked(GetReplyFilePath()))
    ImportFromPhotoshop_DataAvailable();
}

void PluginPhotoshop::OnDirectoryChanged(QString)
{
  // The host took the sent file: it is running.
  if (!QFileInfo::exists(GetExchangeFilePath()))
    mAnswerTimer.stop();
  ImportFromPhotoshop();
}

void PluginPhotoshop::OnFileChanged(QString path)
{
  OnDirectoryChanged(path);
}

void PluginPhotoshop::ImportFromPhotoshop_DataAvailable()
{
  const QString path = GetReplyFilePath();
  Canvas* pCanvas = mpPainter ? mpPainter->GetCanvas() : nullptr;
  if (!pCanvas || IsLinked(GetExchangeDir()))
    return;
  // The answer is outside input: the same caps as a layer image of a document.
  const int64_t width = pCanvas->GetWidth();
  const int64_t height = pCanvas->GetHeight();
  QString error;
  struct stat info{};
  const QByteArray bytes = ReadPlainFile(path, ArtworkLimits::MaxLayerImageBytes(width, height), &error, &info);
  QImage picture;
  if (error.isEmpty()) {
    const QSize claimed = ReadImageHeaderSize(bytes);
    if (claimed.isValid() && int64_t(claimed.width()) * claimed.height() > ArtworkLimits::MaxLayerImagePixels(width, height))
      error = tr("The answer of the image editor is not a picture this artwork can take.");
    else if (claimed.isValid() && !IsCutShortPng(bytes)) {
      // The answer is a PNG, as what was sent: no other decoder sees it.
      try {
        picture = ReadPictureDataAs(bytes, PictureFormat::PNG);
      } catch (std::exception const&) {
        picture = QImage();
      }
    }
  }
  if (!error.isEmpty() || picture.isNull()) {
    // Never taken unread: an answer that does not decode yet may still be
    // being written; it is looked at again when it changes.
    WatchReply();
    const QString identity = error.isEmpty() ? QString() : FileIdentity(info) + error;
    if (!error.isEmpty() && identity != mRefusedAnswer) {
      mRefusedAnswer = identity;
      ShowErrorMessage(error);
    }
    return;
  }
  mRefusedAnswer.clear();
  // Only the file that was read: a newer answer renamed over it stays.
  if (IsStillThere(path, info)) {
    mWatcher.removePath(path);
    QFile::remove(path);
  }
  if (mImportHandler)
    mImportHandler(picture);
}

void PluginPhotoshop::WatchReply()
{
  const QString dir = GetExchangeDir();
  if (!mWatcher.directories().contains(dir))
    mWatcher.addPath(dir);
  const QString reply = GetReplyFilePath();
  if (QFileInfo::exists(reply) && !IsLinked(reply) && !mWatcher.files().contains(reply))
    mWatcher.addPath(reply);
}

void PluginPhotoshop::OnTimeout()
{
  if (!QFileInfo::exists(GetExchangeFilePath()))
    return;
  ShowInfoMessage(tr("It seems that Photoshop or Brenvik Connect is not running.\n\n"
                     "Ensure that Photoshop is running on your system\n"
                     "and Brenvik Connect plug-in is installed and running in Photoshop.\n"));
}
