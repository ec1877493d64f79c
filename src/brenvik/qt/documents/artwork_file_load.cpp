#include "artwork_file.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <quazip.h>

#include "artwork_image_decoder.h"
#include "artwork_limits.h"
#include "artwork_xml.h"
#include "artwork_zip_reading.h"
#include "canvas.h"
#include "image_resolution.h"
#include "layer_bitmap.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "ordered_jobs.h"
#include "painter_interface.h"
#include "stroke_element.h"

namespace
{
// The layer an image entry belongs to: the number after "layer" anywhere in
// its name, or -1 when there is none or it does not fit in 32 bits.
int64_t EntryLayerNumber(QString const& name)
{
  static const QRegularExpression pattern(QStringLiteral("layer(\\d+)"));
  const QRegularExpressionMatch match = pattern.match(name);
  if (!match.hasMatch())
    return -1;
  bool ok = false;
  const qulonglong number = match.captured(1).toULongLong(&ok, 10);
  if (!ok || number > UINT32_MAX)
    return -1;
  return static_cast<int64_t>(number);
}

// Where each image entry goes: to the layer whose element names it as its
// filename (the first such element), else to the position its number tells,
// unless that layer's element names an entry of its own.
class ImagePlaces
{
public:
  ImagePlaces(QuaZip& zip, ArtworkContent const& content) : mNamed(content.layers.size(), false)
  {
    QSet<QString> entries;
    for (QString const& name : zip.getFileNameList())
      entries.insert(name);
    entries.remove(QStringLiteral("artwork.xml"));
    for (size_t k = 0; k < content.layers.size(); ++k) {
      QString const& filename = content.layers[k].filename;
      if (entries.contains(filename) && !mByName.contains(filename)) {
        mByName.insert(filename, static_cast<int64_t>(k));
        mNamed[k] = true;
      }
    }
  }

  // -1: the entry is no layer's image.
  int64_t PositionOf(QString const& name) const
  {
    const auto it = mByName.constFind(name);
    if (it != mByName.constEnd())
      return it.value();
    const int64_t number = EntryLayerNumber(name);
    if (number < 0 || number >= static_cast<int64_t>(mNamed.size()) || mNamed[static_cast<size_t>(number)])
      return -1;
    return number;
  }

private:
  QHash<QString, int64_t> mByName;
  std::vector<bool> mNamed;
};

// One image entry being decoded.
struct DecodeJob
{
  int64_t layer = -1;
  // The entry as stored, inflated by the job, or its bytes read already.
  StoredEntry stored;
  bool isStored = false;
  QByteArray bytes;
  std::unique_ptr<Image> image;
  int dotsPerMeter = 0;
  ArtworkReadError::Enum result = ArtworkReadError::NONE;
};
}  // namespace

bool ArtworkFile::LoadLayersXml(QString const& path, ArtworkContent& content)
{
  QByteArray bytes;
  if (const auto why = ReadNamedEntry(path, QStringLiteral("artwork.xml"), ArtworkLimits::kMaxXmlBytes, bytes);
      why != ArtworkReadError::NONE)
    return Fail(why);
  // Up to the first zero byte, as UTF-8, without namespaces.
  const int zero = bytes.indexOf('\0');
  if (zero >= 0)
    bytes.truncate(zero);
  QDomDocument document;
  if (!document.setContent(QString::fromUtf8(bytes)))
    return Fail(ArtworkReadError::XML);
  const QDomElement layers = document.documentElement().firstChildElement(QStringLiteral("layers"));
  if (layers.isNull())
    return Fail(ArtworkReadError::XML);
  for (QDomElement element = layers.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
    if (content.layers.size() >= static_cast<size_t>(ArtworkLimits::kMaxLayers))
      return Fail(ArtworkReadError::TOO_MANY_LAYERS);
    const ArtworkXmlLayerValues values = ReadArtworkXmlLayer(element);
    ArtworkContent::Layer layer;
    layer.opacity = values.opacity;
    layer.visible = values.visible;
    layer.blendingMode = values.blendingMode;
    layer.name = values.name;
    layer.filename = values.filename;
    layer.editable = values.editable;
    if (layer.editable && !ReadStroke(element, layer))
      return false;
    content.layers.push_back(std::move(layer));
  }
  return true;
}

bool ArtworkFile::ReadStroke(QDomElement const& element, ArtworkContent::Layer& layer)
{
  if (element.firstChildElement(StrokeElement::TagName()).isNull())
    return true;
  BrushFlame const* flame = mpPainter ? mpPainter->GetBrushFlame() : nullptr;
  try {
    if (flame == nullptr)
      throw std::runtime_error("no flame brush to read the stroke with");
    layer.stroke = StrokeElement::ReadLayerStroke(element, nullptr, *flame, layer.strokeScales);
  } catch (std::runtime_error const& e) {
    mLastReadErrorText = QString::fromStdString(e.what());
    return Fail(ArtworkReadError::STROKE);
  }
  return true;
}

bool ArtworkFile::LoadLayerImages(QString const& path, ArtworkContent& content)
{
  QuaZip zip(path);
  if (const auto why = OpenArchiveForReading(zip); why != ArtworkReadError::NONE)
    return Fail(why);
  const int64_t width = content.canvasWidth;
  const int64_t height = content.canvasHeight;
  const int64_t maxBytes = ArtworkLimits::MaxLayerImageBytes(width, height);
  const int64_t maxPixels = ArtworkLimits::MaxLayerImagePixels(width, height);

  // The entries are read here in archive order, and inflated and decoded on
  // several threads; at most a few wait in memory at any time.
  std::vector<std::unique_ptr<DecodeJob>> jobs;
  ThreadBudget::Lease lease;
  const int threads = ThreadCount(static_cast<int>(content.layers.size()), lease);
  std::vector<ImageDecodeScratch> scratches(static_cast<size_t>(threads));
  OrderedJobs work(threads, 2 * threads);
  size_t taken = 0;
  // A decoded image goes to its layer at once (a later image of the same
  // layer replaces an earlier one, and the last image read gives the
  // resolution): only the layers' images and the few being decoded are held.
  auto takeNext = [&] {
    work.TakeNext();
    std::unique_ptr<DecodeJob> job = std::move(jobs[taken++]);
    if (job->result == ArtworkReadError::NONE) {
      content.layers[static_cast<size_t>(job->layer)].image = std::move(job->image);
      content.hasResolution = true;
      content.resolution = DpiFromDotsPerMeter(job->dotsPerMeter);
    }
    return job->result;
  };

  const ImagePlaces places(zip, content);
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    const QString name = zip.getCurrentFileName();
    if (name == QLatin1String("artwork.xml"))
      continue;
    const int64_t number = places.PositionOf(name);
    if (number < 0)
      continue;
    auto job = std::make_unique<DecodeJob>();
    job->layer = number;
    ArtworkReadError::Enum why = ArtworkReadError::NONE;
    job->isStored = ReadCurrentEntryStored(zip, maxBytes, job->stored, why);
    if (!job->isStored)
      why = ReadCurrentEntry(zip, maxBytes, job->bytes);
    if (why != ArtworkReadError::NONE)
      return Fail(why);
    DecodeJob* pending = job.get();
    jobs.push_back(std::move(job));
    work.Add([pending, width, height, maxPixels, &scratches](int thread) {
      try {
        if (pending->isStored) {
          pending->result = UnpackStoredEntry(pending->stored, pending->bytes);
          pending->stored = StoredEntry();
          if (pending->result != ArtworkReadError::NONE)
            return;
        }
        pending->image = std::make_unique<Image>(static_cast<int>(width), static_cast<int>(height));
        pending->result = DecodeImageInto(pending->bytes, maxPixels, scratches[static_cast<size_t>(thread)],
                                          *pending->image, pending->dotsPerMeter);
        pending->bytes = QByteArray();
      } catch (std::bad_alloc const&) {
        pending->result = ArtworkReadError::MEMORY;
      } catch (std::exception const&) {
        pending->result = ArtworkReadError::IMAGE;
      }
      if (pending->result != ArtworkReadError::NONE)
        pending->image.reset();
    });
    if (work.Pending() >= 2 * threads)
      if (const auto why = takeNext(); why != ArtworkReadError::NONE)
        return Fail(why);
  }
  if (zip.getZipError() != UNZ_OK)
    return Fail(ArtworkReadError::ARCHIVE);
  while (taken < jobs.size())
    if (const auto why = takeNext(); why != ArtworkReadError::NONE)
      return Fail(why);
  zip.close();
  if (zip.getZipError() != UNZ_OK)
    return Fail(ArtworkReadError::ARCHIVE);
  return true;
}

bool ArtworkFile::ReadContent(QString const& path, int canvasWidth, int canvasHeight, ArtworkContent& content)
{
  mLastReadError = ArtworkReadError::NONE;
  mLastReadErrorText.clear();
  content = ArtworkContent();
  if (!IsCanvasSizeAllowed(canvasWidth, canvasHeight))
    return Fail(ArtworkReadError::CANVAS_SIZE);
  content.canvasWidth = canvasWidth;
  content.canvasHeight = canvasHeight;
  bool read = false;
  try {
    // Every layer takes an image of the canvas size once it is made: a few
    // kilobytes of description must not ask for more than the machine has.
    read = LoadLayersXml(path, content) && CheckLayerMemory(content.layers.size(), canvasWidth, canvasHeight) &&
           LoadLayerImages(path, content);
  } catch (std::bad_alloc const&) {
    Fail(ArtworkReadError::MEMORY);
  }
  if (!read)
    content = ArtworkContent();
  return read;
}

bool ArtworkFile::AddContent(ArtworkContent& content)
{
  LayerManager* manager = mpPainter ? mpPainter->GetLayerManager() : nullptr;
  LayersModel* model = mpPainter ? mpPainter->GetLayersModel() : nullptr;
  Canvas* canvas = mpPainter ? mpPainter->GetCanvas() : nullptr;
  if (manager == nullptr || model == nullptr || canvas == nullptr)
    return false;
  bool added = true;
  bool any = false;
  {
    // One composition for the whole document, when the batch ends.
    LayersModel::RenderBatch batch(model);
    for (ArtworkContent::Layer& source : content.layers) {
      auto* layer = dynamic_cast<LayerBitmap*>(
        model->CreateLayer(source.editable ? LayerType::EDITABLE : LayerType::BITMAP, model->rowCount()));
      if (layer == nullptr) {
        // Memory ran out (the model said so): the rest would fail alike.
        added = false;
        break;
      }
      any = true;
      auto& parameters = layer->GetParameters();
      ParameterFloat* opacity = parameters.GetFloat(LayerParameterIds::OPACITY);
      opacity->mValue = opacity->ClampToOutput(source.opacity);
      opacity->ProcessOnChange();
      ParameterBool* visible = parameters.GetBool(LayerParameterIds::VISIBLE);
      visible->mValue = source.visible;
      visible->ProcessOnChange();
      ParameterEnum* mode = parameters.GetEnum(LayerParameterIds::BLENDING_MODE);
      mode->mValue = source.blendingMode;
      mode->ProcessOnChange();
      layer->mName = source.name;
      if (auto* editable = dynamic_cast<LayerEditable*>(layer); editable && source.stroke) {
        StrokeElement::ApplyToLayer(*editable, *source.stroke, source.strokeScales);
        source.stroke.reset();
      }
      // The fields follow now, so the composition below already uses them.
      layer->UpdateParameters();

      Image* target = layer->GetImage();
      if (source.image) {
        if (source.image->GetWidth() == target->GetWidth() && source.image->GetHeight() == target->GetHeight()) {
          target->mpPixels.swap(source.image->mpPixels);
        } else {
          const BoundingBox<int> box(0, 0, std::min(target->GetWidth(), source.image->GetWidth()) - 1,
                                     std::min(target->GetHeight(), source.image->GetHeight()) - 1);
          target->CopyFrom(source.image.get(), box);
        }
        source.image.reset();
        target->Update(target->GetWholeBox());
      }
    }
  }
  if (content.hasResolution)
    canvas->mResolution = content.resolution;
  if (!any)
    manager->RenderCurrentLayer();
  return added;
}

bool ArtworkFile::Load(QString const& path)
{
  Canvas* canvas = mpPainter ? mpPainter->GetCanvas() : nullptr;
  if (canvas == nullptr || mpPainter->GetLayersModel() == nullptr || mpPainter->GetLayerManager() == nullptr)
    return false;
  ArtworkContent content;
  if (!ReadContent(path, canvas->GetWidth(), canvas->GetHeight(), content))
    return false;
  return AddContent(content);
}
