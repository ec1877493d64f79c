#pragma once

#include <cstdint>

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>

#include "artwork_content.h"
#include "artwork_read_error.h"
#include "thread_budget.h"

class BoundingBoxEditor;
class BrushFlame;
class EditorPath;
class PainterQtInterface;
class QDomElement;
class QDomNode;
class QImage;
class QIODevice;

// The artwork document ("bva"): a zip archive of "artwork.xml" (canvas and
// layer stack), one PNG per layer in stack order and the composite
// "canvas.png". The painting core is reached only through the painter
// interface given; each operation opens and closes the archive itself, so an
// ArtworkFile can be made for one call or kept.
//
// Saving is atomic: the archive is written to a temporary file beside the
// target, which replaces the target only once everything is written. Reading
// trusts nothing in the archive: nothing is extracted, entry names are only
// keys, and entry count, inflated bytes, canvas size and image sizes are
// capped (artwork_limits.h) before anything is allocated for them.
class ArtworkFile
{
public:
  // Not owned.
  explicit ArtworkFile(PainterQtInterface* painter);

  // "bva".
  static QString GetExtension();

  // Writes the painting core's artwork to the path, replacing any file there
  // only when the whole document was written. The scratch picture (the
  // painter's GetQImageSaveWithSafeBoundary) must be a picture of a format
  // the image conversions take; the coder reads the layers directly and
  // leaves it alone. Returns whether the document kept everything the
  // artwork holds (bitmap and editable layers; an editable layer's element
  // is a bitmap layer's with type='EDITABLE' and its stroke inside). Throws std::runtime_error
  // with one of the texts below, or std::bad_alloc ("Invalid image format
  // (%1)." and std::bad_alloc also for a scratch picture of another format
  // or none).
  bool Save(QString const& path, QImage* scratch);

  // Canvas size (safe boundary included), layer count (child nodes of the
  // layers element) and safe-boundary width from "artwork.xml"; the size is
  // then checked against the composite's PNG header. False when the
  // document is unreadable or outside the limits. Touches no core.
  bool ReadInfo(QString const& path, QSize& size, int& layerCount, int& safeBoundary);

  // ReadContent for the canvas's size, then AddContent: the document's
  // layers are appended to the stack. False when the document cannot be
  // read (nothing changed then) or a layer cannot be created.
  bool Load(QString const& path);

  // Reads and decodes every layer of the document for a canvas of the size,
  // touching no core (the live flame brush is only read: a stroke's paint
  // parameters start from its values). False, and the content left empty,
  // when anything is unreadable or beyond the caps, or an editable layer's
  // stroke is malformed (GetLastReadErrorText then says why).
  bool ReadContent(QString const& path, int canvasWidth, int canvasHeight, ArtworkContent& content);
  // Appends the content's layers to the stack through the layers model, in
  // order, with their parameters, names and pixels (moved out of the
  // content), sets the canvas resolution from the content, and composes the
  // canvas once. Stops with false at the first layer the model cannot make
  // (it has told the user).
  bool AddContent(ArtworkContent& content);

  // The composite "canvas.png", or a null pixmap.
  static QPixmap ReadThumbnail(QString const& path);

  // The bytes of the entry with exactly this name (the last one when several
  // bear it) into bytes; true also when none does (bytes then unchanged).
  // False for an unreadable archive or entry, or one inflating beyond
  // maxBytes.
  static bool ReadZipEntry(QString const& path, QString const& name, QByteArray& bytes,
                           int64_t maxBytes = kDefaultMaxEntryBytes);

  // The first child element of the parent with the tag; throws
  // std::runtime_error "error: missing <tag> tag" when there is none.
  static QDomElement RequireChild(QDomNode const& parent, QString const& tag);

  // The stroke element of an editable layer into a fresh stroke, and the
  // stroke box's scales beside it (StrokeElement::Load and ReadSurfaceScale).
  static bool LoadStroke(EditorPath* pPath, QDomNode const& node, BrushFlame const& liveFlame);
  static bool ReadSurfaceScale(BoundingBoxEditor* pTarget, QDomNode const& node);

  // Threads that encode and decode images: 0 (the default) leases them from
  // the process's thread budget for the length of the pass.
  void SetThreads(int threads) { mThreads = threads; }
  // Why the last read failed.
  ArtworkReadError::Enum GetLastReadError() const { return mLastReadError; }
  // Why the last read failed, in words for the user: for STROKE what was
  // wrong with the stroke ("error: missing <points> tag" and the like), for
  // MEMORY the sizes that did not fit; empty when nothing failed.
  QString GetLastReadErrorText() const { return mLastReadErrorText; }

  static const int64_t kDefaultMaxEntryBytes;

private:
  // The steps of reading; each records the reason of a failure.
  bool ParseHeader(QByteArray const& xml, QSize& size, int& layerCount, int& safeBoundary);
  bool LoadLayersXml(QString const& path, ArtworkContent& content);
  bool LoadLayerImages(QString const& path, ArtworkContent& content);
  // An editable layer's stroke, when its element holds one.
  bool ReadStroke(QDomElement const& element, ArtworkContent::Layer& layer);
  // Records the reason; a failure without a text of its own gets its
  // reason's.
  bool Fail(ArtworkReadError::Enum why);
  // Refuses a document whose layers of the canvas size would not fit into
  // the machine's memory, before any layer is made.
  bool CheckLayerMemory(size_t layers, int64_t width, int64_t height);
  // The threads for a pass of that many pictures: the count set, or what
  // the budget grants, held by the lease until the pass ends.
  int ThreadCount(int jobs, ThreadBudget::Lease& lease) const;

  PainterQtInterface* mpPainter;
  int mThreads = 0;
  ArtworkReadError::Enum mLastReadError = ArtworkReadError::NONE;
  QString mLastReadErrorText;
};
