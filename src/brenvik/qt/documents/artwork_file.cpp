/*
 * Reads a document's size and description without touching the painting core. ReadInfo opens the
 * archive and takes "artwork.xml" and the first header bytes of "canvas.png". It hands the
 * description to ParseHeader, then lets the composite header's size replace the description's
 * before checking the canvas limits. ReadThumbnail reads the header first in the same way, so the
 * picture's own size caps how far its entry may inflate. Every failure goes through Fail, which
 * records the reason and keeps the first text set since ReadInfo cleared both.
 */
#include "artwork_file.h"

#include <QCoreApplication>

#include "color_a.h"
#include "system_memory.h"

#include <algorithm>
#include <stdexcept>

#include <QDomDocument>
#include <QDomElement>
#include <QImage>
#include <quazip.h>

#include "artwork_image_decoder.h"
#include "artwork_limits.h"
#include "artwork_zip_reading.h"
#include "canvas_limits.h"
#include "picture_reading.h"
#include "qt_helpers.h"
#include "stroke_element.h"

const int64_t ArtworkFile::kDefaultMaxEntryBytes = ArtworkLimits::kMaxEntryBytes;

ArtworkFile::ArtworkFile(PainterQtInterface* painter) : mpPainter(painter) {}

QString ArtworkFile::GetExtension()
{
  return QStringLiteral("bva");
}

// A count set by SetThreads is only capped by the jobs; otherwise the budget's grant is taken, and
// at least one thread is kept even when it grants none. For example, 0 jobs become 1, and 8
// threads set for 3 jobs give 3.
int ArtworkFile::ThreadCount(int jobs, ThreadBudget::Lease& lease) const
{
  jobs = std::max(1, jobs);
  if (mThreads > 0)
    return std::min(mThreads, jobs);
  lease = ThreadBudget::Process().Acquire(jobs);
  return std::max(1, std::min(lease.GetCount(), jobs));
}

QDomElement ArtworkFile::RequireChild(QDomNode const& parent, QString const& tag)
{
  return StrokeElement::RequireChild(parent, tag);
}

bool ArtworkFile::LoadStroke(EditorPath* pPath, QDomNode const& node, BrushFlame const& liveFlame)
{
  return StrokeElement::Load(pPath, node, liveFlame);
}

bool ArtworkFile::ReadSurfaceScale(BoundingBoxEditor* pTarget, QDomNode const& node)
{
  return StrokeElement::ReadSurfaceScale(pTarget, node);
}

bool ArtworkFile::ReadZipEntry(QString const& path, QString const& name, QByteArray& bytes, int64_t maxBytes)
{
  return ReadNamedEntry(path, name, maxBytes, bytes) == ArtworkReadError::NONE;
}

QPixmap ArtworkFile::ReadThumbnail(QString const& path)
{
  // The header first: the picture's own size bounds what it may inflate to.
  QByteArray start;
  {
    QuaZip zip(path);
    if (OpenArchiveForReading(zip) != ArtworkReadError::NONE)
      return QPixmap();
    // A "canvas.png" entry whose start cannot be read ends the thumbnail; an archive without that
    // entry leaves start empty for the header check below.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile())
      if (zip.getCurrentFileName() == QLatin1String("canvas.png") &&
          ReadCurrentEntryStart(zip, ArtworkLimits::kImageHeaderBytes, start) != ArtworkReadError::NONE)
        return QPixmap();
  }
  const QSize size = ReadImageHeaderSize(start);
  // The canvas size is checked before it sets the inflation cap, so the cap comes only from a size
  // the program accepts.
  if (!size.isValid() || !IsCanvasSizeAllowed(size.width(), size.height()))
    return QPixmap();
  QByteArray bytes;
  const int64_t maxBytes = ArtworkLimits::MaxLayerImageBytes(size.width(), size.height());
  // An empty entry gives no thumbnail, as an unreadable one does.
  if (!ReadZipEntry(path, QStringLiteral("canvas.png"), bytes, maxBytes) || bytes.isEmpty())
    return QPixmap();
  // The document stores PNG alone.
  QImage picture;
  try {
    picture = ReadPictureDataAs(bytes, PictureFormat::PNG);
  } catch (std::exception const&) {
    return QPixmap();
  }
  // A decoded picture whose size differs from its header's is refused, since the header's size set
  // the byte cap it was read under.
  if (picture.size() != size)
    return QPixmap();
  return QPixmap::fromImage(picture);
}

bool ArtworkFile::ParseHeader(QByteArray const& xml, QSize& size, int& layerCount, int& safeBoundary)
{
  QDomDocument document;
  if (!document.setContent(xml))
    return Fail(ArtworkReadError::XML);
  const QDomElement root = document.documentElement();
  const QDomElement canvas = root.firstChildElement(QStringLiteral("canvas"));
  if (canvas.isNull() || !canvas.hasAttribute(QStringLiteral("width")) || !canvas.hasAttribute(QStringLiteral("height")))
    return Fail(ArtworkReadError::XML);
  // A value read as 0, the fallback given, fails the check below just as a missing size does.
  const int width = StringToInt(canvas.attribute(QStringLiteral("width")), 0);
  const int height = StringToInt(canvas.attribute(QStringLiteral("height")), 0);
  safeBoundary = StringToInt(canvas.attribute(QStringLiteral("safe_boundary")), 0);
  if (width < 1 || height < 1)
    return Fail(ArtworkReadError::XML);
  size = QSize(width, height);
  const QDomElement layers = root.firstChildElement(QStringLiteral("layers"));
  if (layers.isNull())
    return Fail(ArtworkReadError::XML);
  // Counting stops at the first element past the cap, so an oversized layer list is refused
  // without walking all of it.
  int elements = 0;
  for (QDomElement e = layers.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
    if (++elements > ArtworkLimits::kMaxLayers)
      return Fail(ArtworkReadError::TOO_MANY_LAYERS);
  // This counts child nodes, not only elements, so text or comment nodes inside the layers element
  // raise the count.
  layerCount = layers.childNodes().count();
  return true;
}

namespace
{
QString ReadErrorText(ArtworkReadError::Enum why)
{
  char const* text = "";
  switch (why) {
  case ArtworkReadError::NONE: break;
  case ArtworkReadError::ARCHIVE: text = "The file is not a readable archive."; break;
  case ArtworkReadError::TOO_MANY_ENTRIES: text = "The archive holds more entries than a document can."; break;
  case ArtworkReadError::ENTRY_TOO_LARGE: text = "An entry of the archive is larger than a document allows."; break;
  case ArtworkReadError::XML: text = "The description \"artwork.xml\" is missing or damaged."; break;
  case ArtworkReadError::TOO_MANY_LAYERS: text = "The document holds more layers than can be opened."; break;
  case ArtworkReadError::CANVAS_SIZE: text = "The canvas size or safe boundary is outside what a canvas can be."; break;
  case ArtworkReadError::IMAGE_TOO_LARGE: text = "A layer picture is larger than its canvas allows."; break;
  case ArtworkReadError::IMAGE: text = "A layer picture cannot be decoded."; break;
  case ArtworkReadError::IMAGE_NOT_PNG: text = "A layer picture is not a PNG picture, the only kind a document holds."; break;
  case ArtworkReadError::MEMORY: text = "Not enough memory."; break;
  case ArtworkReadError::STROKE: text = "A vector stroke cannot be read."; break;
  }
  return QCoreApplication::translate("ArtworkFile", text);
}

QString Megabytes(uint64_t bytes)
{
  // The count is rounded up to whole megabytes: 1 byte gives 1, and 1048577 bytes give 2.
  return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}
}  // namespace

bool ArtworkFile::Fail(ArtworkReadError::Enum why)
{
  mLastReadError = why;
  // The first text wins, so a specific text set before Fail (the memory sizes, or a stroke's
  // error) is not replaced by the generic one.
  if (mLastReadErrorText.isEmpty())
    mLastReadErrorText = ReadErrorText(why);
  return false;
}

bool ArtworkFile::CheckLayerMemory(size_t layers, int64_t width, int64_t height)
{
  // The product is formed in 64 bits: 100 layers of 10000 x 10000 are already 10^10 pixels before
  // the pixel size, far past 32 bits.
  const uint64_t bytes = uint64_t(layers) * uint64_t(width) * uint64_t(height) * sizeof(ColorAucPremul);
  const uint64_t memory = GetPhysicalMemorySize();
  // A memory size of 0 means it is unknown, and the document is then not refused.
  if (memory == 0 || bytes <= memory)
    return true;
  mLastReadErrorText = QCoreApplication::translate("ArtworkFile",
                                                   "The document holds %1 layers of %2 x %3 pixels. They need %4 MB, "
                                                   "more than this computer's memory (%5 MB).")
                         .arg(layers)
                         .arg(width)
                         .arg(height)
                         .arg(Megabytes(bytes), Megabytes(memory));
  return Fail(ArtworkReadError::MEMORY);
}

bool ArtworkFile::ReadInfo(QString const& path, QSize& size, int& layerCount, int& safeBoundary)
{
  // Both are cleared so that a reason from an earlier read cannot be reported for this one.
  mLastReadError = ArtworkReadError::NONE;
  mLastReadErrorText.clear();
  QuaZip zip(path);
  if (const auto why = OpenArchiveForReading(zip); why != ArtworkReadError::NONE)
    return Fail(why);

  // The description, and the start of the composite: its header holds its size.
  QByteArray xml;
  QByteArray compositeStart;
  bool haveXml = false;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    const QString name = zip.getCurrentFileName();
    if (name == QLatin1String("artwork.xml")) {
      if (const auto why = ReadCurrentEntry(zip, ArtworkLimits::kMaxXmlBytes, xml); why != ArtworkReadError::NONE)
        return Fail(why);
      haveXml = true;
    } else if (name == QLatin1String("canvas.png")) {
      // An unreadable composite start is not fatal: cleared, it leaves the description's size in
      // force.
      if (ReadCurrentEntryStart(zip, ArtworkLimits::kImageHeaderBytes, compositeStart) != ArtworkReadError::NONE)
        compositeStart.clear();
    }
  }
  // The walk also ends on an archive error, which only the zip's error state tells apart from the
  // last entry.
  if (zip.getZipError() != UNZ_OK)
    return Fail(ArtworkReadError::ARCHIVE);
  if (!haveXml)
    return Fail(ArtworkReadError::XML);

  QSize header;
  if (!ParseHeader(xml, header, layerCount, safeBoundary))
    return false;
  // The composite's size wins when it differs; without a readable composite
  // the description's size stands.
  const QSize composite = ReadImageHeaderSize(compositeStart);
  // For example, a description of 800 x 600 with a composite header of 1024 x 768 gives 1024 x
  // 768.
  if (composite.isValid() && !composite.isEmpty())
    header = composite;
  // A canvas the program cannot hold, or a safe boundary that leaves no
  // artwork inside it, cannot be opened.
  if (!IsCanvasSizeAllowed(header.width(), header.height()) || safeBoundary < 0 ||
      int64_t(safeBoundary) * 2 >= std::min(header.width(), header.height()))
    return Fail(ArtworkReadError::CANVAS_SIZE);
  size = header;
  return true;
}
