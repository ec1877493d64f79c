#include "artwork_file.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include <QDateTime>
#include <QImage>
#include <QSaveFile>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include "application_constants.h"
#include "artwork_image_encoder.h"
#include "artwork_png.h"
#include "artwork_xml.h"
#include "canvas.h"
#include "image_qimage.h"
#include "image_resolution.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "ordered_jobs.h"
#include "painter_interface.h"
#include "save_file.h"
#include "stroke_element.h"

namespace
{
char const* const kCanNotCreate = "Can not create the file.";
char const* const kCanNotWriteXml = "Can not write xml to the file.";
char const* const kCanNotAddImage = "Can not add new image to the file.";
char const* const kCanNotSaveLayer = "Can not save layer image.";
char const* const kCanNotSaveCanvas = "Can not save canvas image.";
char const* const kCanNotWriteImages = "Can not write layer images to the file.";
char const* const kCanNotClose = "Can not close the file.";

// An image to store: a layer's or the composite, under its entry name.
struct ImageSource
{
  Image const* image;
  QString entry;
  char const* failText;
};

// The document's file. The archive seeks after a failed write, which clears
// the file's error: the system's first reason is kept here.
class DocumentSaveFile : public QSaveFile
{
public:
  using QSaveFile::QSaveFile;
  QString const& FirstError() const { return mFirstError; }
  // The archive frees its state when closing fails, yet stays open and
  // closes again when destroyed, freeing it twice: while it closes, a failed
  // write is only recorded and the file is dropped afterwards.
  void OnlyRecordFailures() { mOnlyRecord = true; }
  bool WriteFailed() const { return mWriteFailed; }

protected:
  qint64 writeData(char const* data, qint64 length) override
  {
    qint64 written = QSaveFile::writeData(data, length);
    // A write cut short tells no reason; the rest, tried again, does.
    if (written >= 0 && written < length) {
      const qint64 more = QSaveFile::writeData(data + written, length - written);
      if (more > 0)
        written += more;
    }
    if (written != length) {
      mWriteFailed = true;
      if (mFirstError.isEmpty() && error() != QFileDevice::NoError)
        mFirstError = errorString();
      if (mOnlyRecord)
        return length;
    }
    return written;
  }

private:
  QString mFirstError;
  bool mOnlyRecord = false;
  bool mWriteFailed = false;
};

// The text, with the system's reason on a second line when there is one.
std::runtime_error FileFailure(char const* text, DocumentSaveFile& file)
{
  if (file.FirstError().isEmpty() && file.error() == QFileDevice::NoError && file.isOpen())
    file.flush();
  QString reason = file.FirstError();
  if (reason.isEmpty() && file.error() != QFileDevice::NoError)
    reason = file.errorString();
  if (reason.isEmpty())
    return std::runtime_error(text);
  return std::runtime_error((QString::fromUtf8(text) + QLatin1Char('\n') + reason).toStdString());
}

void WriteRawEntry(QuaZip& zip, DocumentSaveFile& file, QString const& name, QDateTime const& time,
                   EncodedImageEntry const& entry, char const* failText)
{
  QuaZipNewInfo info(name);
  info.dateTime = time;
  info.uncompressedSize = static_cast<ulong>(entry.size);
  QuaZipFile zipped(&zip);
  if (!zipped.open(QIODevice::WriteOnly, info, nullptr, entry.crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true))
    throw FileFailure(kCanNotAddImage, file);
  if (zipped.write(entry.deflated) != entry.deflated.size())
    throw FileFailure(failText, file);
  zipped.close();
  if (zipped.getZipError() != ZIP_OK)
    throw FileFailure(failText, file);
}
}  // namespace

bool ArtworkFile::Save(QString const& path, QImage* scratch)
{
  CheckQImageFormat(scratch);
  Canvas* canvas = mpPainter ? mpPainter->GetCanvas() : nullptr;
  LayerManager* manager = mpPainter ? mpPainter->GetLayerManager() : nullptr;
  if (canvas == nullptr || manager == nullptr)
    throw std::runtime_error(kCanNotCreate);
  const int width = canvas->GetWidth();
  const int height = canvas->GetHeight();
  const int dotsPerMeter = DotsPerMeterFromDpi(canvas->mResolution);

  // Every layer at its place in the stack; an editable layer as a bitmap
  // layer's element with its type and its stroke inside.
  bool keptEverything = true;
  std::vector<ArtworkXmlLayer> elements;
  std::vector<ImageSource> sources;
  for (int position = 0; position < manager->GetLayersCount(); ++position) {
    Layer* layer = manager->GetLayerAt(position);
    auto* bitmap = dynamic_cast<LayerBitmap*>(layer);
    if (bitmap == nullptr) {
      keptEverything = false;
      continue;
    }
    auto* editable = dynamic_cast<LayerEditable*>(layer);
    if (editable == nullptr && layer->GetType() != LayerType::BITMAP)
      keptEverything = false;
    ArtworkXmlLayer element;
    if (editable) {
      element.editable = true;
      element.strokeText = StrokeElement::LayerText(*editable, QStringLiteral("\t\t\t"));
    }
    element.width = bitmap->GetImage()->GetWidth();
    element.height = bitmap->GetImage()->GetHeight();
    auto& parameters = bitmap->GetParameters();
    element.opacity = parameters.GetFloat(LayerParameterIds::OPACITY)->mValue;
    element.visible = parameters.GetBool(LayerParameterIds::VISIBLE)->mValue;
    element.blendingMode = parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue;
    element.filename = QStringLiteral("layer%1.png").arg(position);
    element.name = bitmap->mName;
    sources.push_back({bitmap->GetImage(), element.filename, kCanNotSaveLayer});
    elements.push_back(std::move(element));
  }
  sources.push_back({canvas->GetImage(), QStringLiteral("canvas.png"), kCanNotSaveCanvas});

  const QDateTime now = QDateTime::currentDateTime();
  DocumentSaveFile file(path);
  // Unbuffered: a failed write is seen, with its reason, where it happens.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw FileFailure(kCanNotCreate, file);
  QuaZip zip(&file);
  // The archive must not commit the file when it closes: that is ours to do
  // once everything is written.
  zip.setAutoClose(false);
  zip.setFileNameCodec("UTF-8");
  zip.setCommentCodec("UTF-8");
  if (!zip.open(QuaZip::mdCreate))
    throw FileFailure(kCanNotCreate, file);

  // The images are encoded and deflated on several threads while the archive
  // is written in order on this one. Each thread keeps one coder with its
  // picture-sized buffers; the window bounds the entries waiting.
  std::vector<EncodedImageEntry> encoded(sources.size());
  ThreadBudget::Lease lease;
  const int threads = ThreadCount(static_cast<int>(sources.size()), lease);
  std::vector<std::unique_ptr<ArtworkPngEncoder>> encoders(static_cast<size_t>(threads));
  OrderedJobs work(threads, 2 * threads);
  // The composite, stored last, is encoded first: it is the whole opaque
  // canvas, the costliest picture by far, and started last it would leave
  // one thread working alone at the end.
  std::vector<size_t> order(sources.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = (i + sources.size() - 1) % sources.size();
  for (size_t i : order) {
    work.Add([&, i](int thread) {
      std::unique_ptr<ArtworkPngEncoder>& encoder = encoders[static_cast<size_t>(thread)];
      if (!encoder)
        encoder = std::make_unique<ArtworkPngEncoder>();
      EncodeImageEntry(*sources[i].image, *encoder, dotsPerMeter, encoded[i]);
    });
  }

  {
    QuaZipNewInfo info(QStringLiteral("artwork.xml"));
    info.dateTime = now;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, info))
      throw FileFailure(kCanNotWriteXml, file);
    const QByteArray xml = WriteArtworkXml(width, height, canvas->mSafeBoundary, elements);
    if (entry.write(xml) != xml.size() || entry.getZipError() != ZIP_OK)
      throw FileFailure(kCanNotWriteXml, file);
    entry.close();
    if (entry.getZipError() != ZIP_OK)
      throw FileFailure(kCanNotWriteXml, file);
  }

  for (size_t i : order) {
    work.TakeNext();
    if (i + 1 == sources.size())
      continue;  // written after the layers
    WriteRawEntry(zip, file, sources[i].entry, now, encoded[i], sources[i].failText);
    encoded[i] = EncodedImageEntry();
  }
  WriteRawEntry(zip, file, sources.back().entry, now, encoded.back(), sources.back().failText);
  if (zip.getZipError() != ZIP_OK)
    throw FileFailure(kCanNotWriteImages, file);

  zip.setComment(QStringLiteral("Created in ") + GetProductTitle());
  file.OnlyRecordFailures();
  zip.close();
  if (zip.getZipError() != ZIP_OK || file.WriteFailed())
    throw FileFailure(kCanNotClose, file);
  if (!CommitSaveFile(file))
    throw FileFailure(kCanNotClose, file);
  return keptEverything;
}
