#include "psd_layers.h"
#include "psd_text.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTextCodec>

#include <Magick++.h>

#include "canvas.h"
#include "canvas_limits.h"
#include "file_bytes.h"
#include "image.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "magick_library.h"
#include "painter_interface.h"
#include "psd_layer_records.h"
#include "psd_library_codec.h"
#include "psd_pixels.h"
#include "system_memory.h"

namespace
{
[[noreturn]] void Fail(QString const& text)
{
  throw std::runtime_error(text.toStdString());
}

QString Megabytes(uint64_t bytes)
{
  return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

// The blend keys a file may carry; any other key reads as NORMAL.
struct BlendKey
{
  char const* key;
  ColorMixMode::Enum mode;
};
constexpr BlendKey kBlendKeys[] = {
  {"norm", ColorMixMode::NORMAL},       {"lddg", ColorMixMode::ADDITIVE},     {"lbrn", ColorMixMode::LINEAR_BURN},
  {"dark", ColorMixMode::DARKEN},       {"lite", ColorMixMode::LIGHTEN},      {"mul ", ColorMixMode::MULTIPLY},
  {"scrn", ColorMixMode::SCREEN},       {"div ", ColorMixMode::COLOR_DODGE},  {"idiv", ColorMixMode::COLOR_BURN},
  {"vLit", ColorMixMode::VIVID_LIGHT},  {"pLit", ColorMixMode::PIN_LIGHT},    {"diff", ColorMixMode::DIFFERENCE},
  {"smud", ColorMixMode::EXCLUSION},    {"fsub", ColorMixMode::SUBTRACTIVE},  {"hue ", ColorMixMode::HUE},
  {"sat ", ColorMixMode::SATURATION},   {"colr", ColorMixMode::COLOR},        {"lum ", ColorMixMode::LUMINOSITY},
  {"over", ColorMixMode::OVERLAY},      {"hLit", ColorMixMode::HARD_LIGHT},   {"sLit", ColorMixMode::SOFT_LIGHT},
  {"lLit", ColorMixMode::LINEAR_LIGHT}, {"hMix", ColorMixMode::HARD_MIX},
};

// The operator written for each mode, in the order of the modes. The
// library has no operator for SUBTRACTIVE and HARD_MIX: they go as Over.
constexpr MagickCore::CompositeOperator kOperators[] = {
  MagickCore::OverCompositeOp,        MagickCore::LinearDodgeCompositeOp, MagickCore::OverCompositeOp,
  MagickCore::LinearBurnCompositeOp,  MagickCore::DarkenCompositeOp,      MagickCore::LightenCompositeOp,
  MagickCore::MultiplyCompositeOp,    MagickCore::ScreenCompositeOp,      MagickCore::ColorDodgeCompositeOp,
  MagickCore::ColorBurnCompositeOp,   MagickCore::OverlayCompositeOp,     MagickCore::HardLightCompositeOp,
  MagickCore::SoftLightCompositeOp,   MagickCore::VividLightCompositeOp,  MagickCore::LinearLightCompositeOp,
  MagickCore::PinLightCompositeOp,    MagickCore::OverCompositeOp,        MagickCore::DifferenceCompositeOp,
  MagickCore::ExclusionCompositeOp,   MagickCore::HueCompositeOp,         MagickCore::SaturateCompositeOp,
  MagickCore::ColorizeCompositeOp,    MagickCore::LuminizeCompositeOp,
};
static_assert(sizeof(kOperators) / sizeof(kOperators[0]) == ColorMixMode::COUNT, "one operator per mode");

// The leading signed decimal integer of the text (blanks before it
// allowed), limited to the int range; 0 when there is none.
int LeadingInt(char const* text)
{
  if (!text)
    return 0;
  static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d+)"));
  const QRegularExpressionMatch m = number.match(QString::fromLatin1(text));
  if (!m.hasMatch())
    return 0;
  bool ok = false;
  const qlonglong v = m.captured(1).toLongLong(&ok);
  if (!ok)
    return m.captured(1).startsWith(QLatin1Char('-')) ? INT_MIN : INT_MAX;
  return static_cast<int>(std::clamp<qlonglong>(v, INT_MIN, INT_MAX));
}

// A name as the file's bytes hold it: UTF-8 when they are, else Latin-1.
QString DecodeName(QByteArray const& bytes)
{
  QTextCodec::ConverterState state;
  const QString text = QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
  return state.invalidChars == 0 && state.remainingChars == 0 ? text : QString::fromLatin1(bytes);
}

// At most maxBytes of the UTF-8 text, cut before a character, never inside one.
QByteArray CutUtf8(QByteArray const& text, int maxBytes)
{
  if (text.size() <= maxBytes)
    return text;
  int end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.left(end);
}

char const* Artifact(Magick::Image const& image, char const* name)
{
  return MagickCore::GetImageArtifact(image.constImage(), name);
}

void SetArtifact(Magick::Image& image, char const* name, QByteArray const& value)
{
  MagickCore::SetImageArtifact(image.image(), name, value.constData());
}

// The writing options every image of a written file needs: 8 bits a
// channel, big-endian keys, run-length compressed channels, and colour even
// when the picture happens to be grey (the first image decides the file's
// colour mode).
void PrepareForWriting(Magick::Image& image)
{
  image.quiet(true);
  image.depth(8);
  image.endian(Magick::MSBEndian);
  image.compressType(Magick::RLECompression);
  MagickCore::SetImageProperty(image.image(), "colorspace:auto-grayscale", "false");
}

// A library image of the size whose pixels are not yet set: every one of
// them is written next, so it is neither filled nor given an alpha channel
// pass first (on a disk cache that would write it all twice).
Magick::Image NewLibraryImage(int width, int height, bool alpha)
{
  MagickCore::ImageInfo* info = MagickCore::CloneImageInfo(nullptr);
  MagickCore::Image* core = MagickCore::AcquireImage(info);
  MagickCore::DestroyImageInfo(info);
  if (!core)
    throw std::bad_alloc();
  if (MagickCore::SetImageExtent(core, static_cast<size_t>(width), static_cast<size_t>(height)) ==
      MagickCore::MagickFalse) {
    const QString reason = QString::fromUtf8(core->exception.reason ? core->exception.reason : "");
    MagickCore::DestroyImage(core);
    Fail(PsdTr("The PSD file could not be written: %1.").arg(reason) + QStringLiteral("\n\n") +
         DescribeMagickLimits(GetMagickPixelLimits()));
  }
  core->matte = alpha ? MagickCore::MagickTrue : MagickCore::MagickFalse;
  return Magick::Image(core);
}

// The library's pixel-cache needs of the images, composite first, for the
// memory check.
std::vector<uint64_t> PixelCounts(PsdHeader const& header, std::vector<PsdLayerRecord> const& records)
{
  std::vector<uint64_t> counts{uint64_t(header.width) * uint64_t(header.height)};
  for (PsdLayerRecord const& r : records)
    if (!r.IsEmpty() && r.Width() > 0 && r.Height() > 0)
      counts.push_back(uint64_t(r.Width()) * uint64_t(r.Height()));
  return counts;
}

void CheckLibraryLimits(uint64_t width, uint64_t height, std::vector<uint64_t> const& pixelCounts,
                        QString const& tooLarge)
{
  const MagickPixelLimits limits = GetMagickPixelLimits();
  if (width > limits.width || height > limits.height || width * height > limits.area ||
      !MagickCanHold(limits, pixelCounts))
    Fail(tooLarge + QStringLiteral("\n\n") + DescribeMagickLimits(limits));
}

// The layers of the canvas size must fit into the machine's memory.
void CheckLayerMemory(std::size_t layers, int width, int height)
{
  const uint64_t bytes = uint64_t(layers) * uint64_t(width) * uint64_t(height) * sizeof(ColorAucPremul);
  const uint64_t memory = GetPhysicalMemorySize();
  if (memory != 0 && bytes > memory)
    Fail(PsdTr("The file holds %1 layers of %2 x %3 pixels. They need %4 MB, more than this computer's memory "
            "(%5 MB).")
           .arg(layers)
           .arg(width)
           .arg(height)
           .arg(Megabytes(bytes), Megabytes(memory)));
}

QString NotEightBit(int depth)
{
  return PsdTr("Only 8-bit images are supported. The selected image is %1-bit.").arg(depth);
}
}  // namespace

// The library's images of the layers, beside what each layer will be.
struct PsdLayerStack::Pixels
{
  std::vector<Magick::Image> images;
  // Per layer: the opacity the library's reader multiplied into the pixel
  // alpha (65535 when it did not), and whether the image has alpha.
  std::vector<uint32_t> alphaOpacity;
  std::vector<bool> hasAlpha;
};

PsdLayerStack::PsdLayerStack() = default;
PsdLayerStack::~PsdLayerStack() = default;

PsdLayers::PsdLayers(PainterQtInterface* painter) : mpPainter(painter) {}

namespace
{
QByteArray ReadPsdFile(QString const& path)
{
  QByteArray bytes;
  QString error;
  if (!ReadFileBytes(path, PsdLayers::kMaxFileBytes, &bytes, &error))
    Fail(PsdTr("The file could not be read: %1").arg(error));
  return bytes;
}
}  // namespace

bool PsdLayers::Ping(QString const& path, int size[2])
{
  const QByteArray bytes = ReadPsdFile(path);
  PsdHeader header;
  if (!ReadPsdHeader(bytes, &header))
    Fail(PsdTr("The file is not a PSD file."));
  std::vector<Magick::Image> images = DecodePsdBytes(bytes, true);
  size[0] = static_cast<int>(images.front().columns());
  size[1] = static_cast<int>(images.front().rows());
  return true;
}

namespace
{
// What the header, the records and the pixel data's layout say, checked
// before the library decodes (and allocates) anything: a damaged or hostile
// file is refused from its bytes, the library never sees it.
void CheckBeforeDecoding(QByteArray const& bytes, PsdHeader* header, std::vector<PsdLayerRecord>* records)
{
  if (!ReadPsdHeader(bytes, header))
    Fail(PsdTr("The file is not a PSD file."));
  if (header->depth != 8)
    Fail(NotEightBit(header->depth));
  if (!IsCanvasSizeAllowed(header->width, header->height))
    Fail(PsdTr("The picture is %1 x %2 pixels, larger than a canvas can be (%3 megapixels at most).")
           .arg(header->width)
           .arg(header->height)
           .arg(kMaxCanvasPixels / 1000000));
  QString reason;
  if (!ReadPsdLayerRecords(bytes, header, records, &reason))
    Fail(PsdTr("The file could not be read as a PSD file: %1.").arg(reason));
  const std::vector<uint64_t> counts = PixelCounts(*header, *records);
  CheckLibraryLimits(uint64_t(header->width), uint64_t(header->height), counts,
                     PsdTr("The file is too large for the PSD reader."));
  CheckLayerMemory(std::max<std::size_t>(1, counts.size() - 1), int(header->width), int(header->height));
  if (!CheckPsdPixelData(bytes, *header, *records, &reason))
    Fail(PsdTr("The file could not be read as a PSD file: %1.").arg(reason));
}
}  // namespace

std::unique_ptr<PsdLayerStack> PsdLayers::Read(QString const& path)
{
  QByteArray bytes = ReadPsdFile(path);
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  CheckBeforeDecoding(bytes, &header, &records);
  // The library's reader multiplies a layer's opacity into its pixels'
  // alpha; at opacity 0 that would leave nothing to divide out again, so
  // it reads those layers as opaque and the opacity comes from the record.
  for (PsdLayerRecord const& r : records)
    if (r.opacity == 0)
      bytes[static_cast<int>(r.opacityOffset)] = static_cast<char>(255);

  std::vector<Magick::Image> images = DecodePsdBytes(bytes, false);
  bytes.clear();

  // One image is the only layer; with more, the first is the composite.
  const bool single = images.size() == 1;
  if (!single)
    images.erase(images.begin());
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  for (Magick::Image const& image : images)
    if (image.depth() != 8)
      Fail(NotEightBit(static_cast<int>(image.depth())));
  CheckLayerMemory(images.size(), width, height);

  // The records line up with the library's list once the empty ones are
  // left out, as the library leaves them out; anything else and they are
  // not used.
  std::vector<PsdLayerRecord const*> aligned;
  if (!single) {
    for (PsdLayerRecord const& r : records)
      if (!r.IsEmpty())
        aligned.push_back(&r);
    bool match = aligned.size() == images.size();
    for (std::size_t i = 0; match && i < images.size(); ++i)
      match = uint64_t(aligned[i]->Width()) == images[i].columns() &&
              uint64_t(aligned[i]->Height()) == images[i].rows();
    if (!match)
      aligned.clear();
  }

  auto stack = std::make_unique<PsdLayerStack>();
  stack->mWidth = width;
  stack->mHeight = height;
  stack->mpPixels = std::make_unique<PsdLayerStack::Pixels>();
  for (std::size_t i = 0; i < images.size(); ++i) {
    Magick::Image& image = images[i];
    PsdLayerRecord const* record = aligned.empty() ? nullptr : aligned[i];
    PsdLayerStack::Layer layer;
    layer.width = static_cast<int>(image.columns());
    layer.height = static_cast<int>(image.rows());
    uint32_t alphaOpacity = 65535;
    if (!single) {
      // The library's opacity counts like alpha: 65535 is opaque.
      char const* opacity = Artifact(image, "psd:layer.opacity");
      bool ok = false;
      const double v = opacity ? QString::fromLatin1(opacity).toDouble(&ok) : 65535.0;
      alphaOpacity = ok || !opacity ? static_cast<uint32_t>(std::clamp(v, 0.0, 65535.0)) : 65535u;
      layer.opacity = static_cast<float>(alphaOpacity) / 65535.0f;
      if (record && record->opacity == 0) {
        layer.opacity = 0.0f;
        alphaOpacity = 65535;
      }

      char const* key = Artifact(image, "psd:layer.blendkey");
      layer.blendMode = key ? BlendModeFromKey(QString::fromLatin1(key))
                            : record ? BlendModeFromKey(QString::fromLatin1(record->blendKey))
                                     : ColorMixMode::NORMAL;

      if (record) {
        layer.visible = !record->IsHidden();
      } else {
        char const* visible = Artifact(image, "psd:layer.visible");
        bool isNumber = false;
        const int v = visible ? QString::fromLatin1(visible).toInt(&isNumber) : 1;
        layer.visible = (isNumber ? v : 1) != 0 && !Artifact(image, "psd:layer.invisible");
      }
      char const* x = Artifact(image, "psd:layer.x");
      char const* y = Artifact(image, "psd:layer.y");
      layer.x = x || !record ? LeadingInt(x) : record->left;
      layer.y = y || !record ? LeadingInt(y) : record->top;
    }
    // The library keeps a name only up to its first byte that is not UTF-8.
    if (record && record->hasUnicodeName)
      layer.name = record->unicodeName;
    else if (record)
      layer.name = DecodeName(record->pascalName);
    else
      layer.name = DecodeName(QByteArray::fromStdString(image.label()));

    // Colours other than RGB and grey (CMYK, Lab) are read as RGB.
    const MagickCore::ColorspaceType space = image.colorSpace();
    if (space != MagickCore::sRGBColorspace && space != MagickCore::RGBColorspace &&
        space != MagickCore::GRAYColorspace && space != MagickCore::TransparentColorspace)
      image.colorSpace(MagickCore::sRGBColorspace);

    stack->mLayers.push_back(layer);
    stack->mpPixels->alphaOpacity.push_back(alphaOpacity);
    stack->mpPixels->hasAlpha.push_back(image.matte());
  }
  stack->mpPixels->images = std::move(images);
  return stack;
}

bool PsdLayers::AddLayers(PsdLayerStack const& stack)
{
  LayersModel* model = mpPainter->GetLayersModel();
  LayerManager* manager = mpPainter->GetLayerManager();
  if (!model || !manager)
    return false;
  std::vector<ColorAucPremul> row;
  // The canvas is composed once, when the batch ends.
  LayersModel::RenderBatch batch(model);
  for (std::size_t i = 0; i < stack.mLayers.size(); ++i) {
    PsdLayerStack::Layer const& info = stack.mLayers[i];
    auto* layer = dynamic_cast<LayerBitmap*>(model->CreateLayer(LayerType::BITMAP, 0));
    if (!layer)
      return false;

    auto& parameters = layer->GetParameters();
    ParameterEnum* blend = parameters.GetEnum(LayerParameterIds::BLENDING_MODE);
    blend->mValue = static_cast<int>(info.blendMode);
    blend->ProcessOnChange();
    ParameterFloat* opacity = parameters.GetFloat(LayerParameterIds::OPACITY);
    opacity->mValue = opacity->ClampToOutput(info.opacity);
    opacity->ProcessOnChange();
    ParameterBool* visible = parameters.GetBool(LayerParameterIds::VISIBLE);
    visible->mValue = info.visible;
    visible->ProcessOnChange();
    layer->UpdateParameters();
    layer->mName = info.name.toStdString();

    // The part of the layer image that lies on the canvas.
    Image* target = layer->GetImage();
    Magick::Image const& source = stack.mpPixels->images[i];
    const int64_t x0 = std::max<int64_t>(0, -int64_t(info.x));
    const int64_t x1 = std::min<int64_t>(info.width, int64_t(target->GetWidth()) - info.x);
    const int64_t y0 = std::max<int64_t>(0, -int64_t(info.y));
    const int64_t y1 = std::min<int64_t>(info.height, int64_t(target->GetHeight()) - info.y);
    if (x0 < x1 && y0 < y1) {
      const int count = static_cast<int>(x1 - x0);
      row.resize(static_cast<std::size_t>(count));
      for (int64_t r = y0; r < y1; ++r) {
        MagickCore::PixelPacket const* pixels =
          source.getConstPixels(static_cast<ssize_t>(x0), static_cast<ssize_t>(r), static_cast<size_t>(count), 1);
        if (!pixels)
          break;
        LibraryRowToPremultiplied(pixels, count, stack.mpPixels->alphaOpacity[i], stack.mpPixels->hasAlpha[i],
                                  row.data());
        std::copy(row.begin(), row.end(),
                  &target->GetPixel(static_cast<int>(info.x + x0), static_cast<int>(info.y + r)));
      }
    }
    target->Update(target->GetWholeBox());
  }
  return true;
}

bool PsdLayers::Import(QString const& path)
{
  return AddLayers(*Read(path));
}

void PsdLayers::WriteLayerPixels(::Image const& source, Magick::Image& target, int dpi, BoundingBox<int> box,
                                 uint32_t layerOpacity)
{
  MagickCore::Image* core = target.image();
  core->x_resolution = dpi;
  core->y_resolution = dpi;
  core->units = MagickCore::PixelsPerInchResolution;
  core->page.x = 0;
  core->page.y = 0;
  target.modifyImage();
  const int width = box.maxX - box.minX + 1;
  for (int r = 0; r <= box.maxY - box.minY; ++r) {
    MagickCore::PixelPacket* pixels = target.setPixels(0, r, static_cast<size_t>(width), 1);
    if (!pixels)
      Fail(PsdTr("The PSD file could not be written: out of memory for its pixels."));
    PremultipliedToLibraryRow(&source.GetPixel(box.minX, box.minY + r), width, layerOpacity, pixels);
    target.syncPixels();
  }
}

void PsdLayers::Export(QString const& path)
{
  InitializeMagickLibrary();
  Canvas* canvas = mpPainter->GetCanvas();
  LayerManager* manager = mpPainter->GetLayerManager();
  if (!canvas || !manager)
    Fail(PsdTr("There is no artwork to save."));
  const BoundingBox<int> box = canvas->GetSafeBox();
  if (box.IsEmpty())
    Fail(PsdTr("The artwork has no area inside its safe boundary."));
  const int width = box.maxX - box.minX + 1;
  const int height = box.maxY - box.minY + 1;
  const int dpi = static_cast<int>(canvas->mResolution);

  std::vector<LayerBitmap*> layers;
  for (int position = manager->GetLayersCount() - 1; position >= 0; --position)
    if (auto* layer = dynamic_cast<LayerBitmap*>(manager->GetLayerAt(position)))
      layers.push_back(layer);
  CheckLibraryLimits(uint64_t(width), uint64_t(height),
                     std::vector<uint64_t>(layers.size() + 1, uint64_t(width) * uint64_t(height)),
                     PsdTr("The artwork is too large for the PSD writer."));

  std::vector<bool> hidden;
  QByteArray bytes;
  {
    std::vector<Magick::Image> images;
    images.push_back(NewLibraryImage(width, height, false));
    PrepareForWriting(images.back());
    WriteLayerPixels(*canvas->GetImage(), images.back(), dpi, box);
    // The names' Unicode blocks are handed through as extra layer data.
    images.front().defineValue("psd", "additional-info", "all");

    for (LayerBitmap* layer : layers) {
      auto& parameters = layer->GetParameters();
      const uint32_t opacity = LibraryLayerOpacity(parameters.GetFloat(LayerParameterIds::OPACITY)->mValue);
      const auto mode = static_cast<ColorMixMode::Enum>(parameters.GetEnum(LayerParameterIds::BLENDING_MODE)->mValue);
      hidden.push_back(!parameters.GetBool(LayerParameterIds::VISIBLE)->mValue);

      images.push_back(NewLibraryImage(width, height, true));
      Magick::Image& image = images.back();
      PrepareForWriting(image);
      const QString name = QString::fromStdString(layer->mName);
      // The writer keeps at most 255 bytes of a name; the full name goes
      // into the Unicode block.
      image.label(CutUtf8(name.toUtf8(), 255).toStdString());
      const QByteArray block = MakePsdUnicodeNameBlock(name);
      MagickCore::StringInfo* profile = MagickCore::AcquireStringInfo(static_cast<size_t>(block.size()));
      MagickCore::SetStringInfoDatum(profile, reinterpret_cast<unsigned char const*>(block.constData()));
      MagickCore::SetImageProfile(image.image(), "psd:additional-info", profile);
      MagickCore::DestroyStringInfo(profile);
      SetArtifact(image, "psd:layer.opacity", QByteArray::number(opacity));
      SetArtifact(image, "psd:layer.visible", hidden.back() ? "0" : "1");
      image.image()->compose = static_cast<MagickCore::CompositeOperator>(CompositeOperatorFor(mode));
      WriteLayerPixels(*layer->GetImage(), image, dpi, box, opacity);
    }
    bytes = EncodePsdImages(images);
  }
  // The writer's layer-and-mask length can fall one byte short of what it
  // holds; other readers then find the section broken.
  if (!FixPsdSectionLengths(&bytes))
    Fail(PsdTr("The PSD file could not be written: the library wrote an unexpected layer list."));

  // The writer cannot mark a layer hidden and protects every layer's
  // transparency: set both flags as the layers have them.
  PsdHeader header;
  std::vector<PsdLayerRecord> records;
  if (!ReadPsdLayerRecords(bytes, &header, &records) || records.size() != layers.size())
    Fail(PsdTr("The PSD file could not be written: the library wrote an unexpected layer list."));
  for (std::size_t i = 0; i < records.size(); ++i) {
    uint8_t flags = records[i].flags & ~(kPsdLayerTransparencyProtected | kPsdLayerHidden);
    if (hidden[i])
      flags |= kPsdLayerHidden;
    bytes[static_cast<int>(records[i].flagsOffset)] = static_cast<char>(flags);
  }

  QString error;
  if (!WriteFileBytesAtomically(path, bytes.constData(), bytes.size(), &error))
    Fail(PsdTr("The file '%1' could not be written: %2").arg(path, error));
}

QPixmap PsdLayers::ReadPreview(QString const& path)
{
  try {
    const QByteArray bytes = ReadPsdFile(path);
    PsdHeader header;
    std::vector<PsdLayerRecord> records;
    CheckBeforeDecoding(bytes, &header, &records);
    const std::vector<Magick::Image> images = DecodePsdBytes(bytes, false);
    Magick::Image const& first = images.front();
    if (first.depth() != 8)
      return QPixmap();
    const int width = static_cast<int>(first.columns());
    const int height = static_cast<int>(first.rows());
    QImage picture(width, height, QImage::Format_ARGB32);
    if (picture.isNull())
      return QPixmap();
    const bool alpha = first.matte();
    for (int y = 0; y < height; ++y) {
      MagickCore::PixelPacket const* p = first.getConstPixels(0, y, static_cast<size_t>(width), 1);
      if (!p)
        return QPixmap();
      auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
      for (int x = 0; x < width; ++x)
        line[x] = qRgba(ScaleQuantumToChar(p[x].red), ScaleQuantumToChar(p[x].green), ScaleQuantumToChar(p[x].blue),
                        alpha ? ScaleQuantumToChar(static_cast<MagickCore::Quantum>(kQuantumRange - p[x].opacity))
                              : 255);
    }
    return QPixmap::fromImage(picture);
  } catch (std::exception const&) {
    return QPixmap();
  }
}

bool PsdLayers::KeepsWholeArtwork() const
{
  LayerManager* manager = mpPainter->GetLayerManager();
  Canvas* canvas = mpPainter->GetCanvas();
  if (!manager || !canvas)
    return false;
  for (int position = 0; position < manager->GetLayersCount(); ++position)
    if (manager->GetLayerAt(position)->GetType() != LayerType::BITMAP)
      return false;
  return canvas->mSafeBoundary == 0;
}

ColorMixMode::Enum PsdLayers::BlendModeFromKey(QString const& key)
{
  for (BlendKey const& k : kBlendKeys)
    if (key == QLatin1String(k.key))
      return k.mode;
  return ColorMixMode::NORMAL;
}

int PsdLayers::CompositeOperatorFor(ColorMixMode::Enum mode)
{
  const auto index = static_cast<unsigned>(mode);
  return index < static_cast<unsigned>(ColorMixMode::COUNT) ? kOperators[index] : MagickCore::OverCompositeOp;
}
