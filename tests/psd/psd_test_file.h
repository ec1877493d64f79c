#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

// Writes small PSD files for the tests, straight from the published layout
// of the format, with uncompressed channels: the files the reader is tested
// on are made here at test time, by code that shares nothing with the
// program's writer.
namespace psd_test {

struct Rgba
{
  uint8_t r = 0, g = 0, b = 0, a = 0;
  // The fourth colour channel of a CMYK file; there r, g and b are C, M and
  // Y, all as stored (255 is no ink).
  uint8_t k = 0;
};

using PixelFn = std::function<Rgba(int x, int y)>;

struct Layer
{
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  std::string blendKey = "norm";
  uint8_t opacity = 255;
  // Bit 3 says the other bits are meaningful, as current writers set it.
  uint8_t flags = 0x08;
  QByteArray pascalName;
  bool writeUnicodeName = false;
  QString unicodeName;
  bool withAlpha = true;
  // Straight colour of the layer's own pixel (x, y), from its top-left.
  PixelFn pixel = [](int, int) { return Rgba{}; };
};

class File
{
public:
  // 1 PSD, 2 the large-document variant (longer length fields).
  uint16_t version = 1;
  int32_t width = 4;
  int32_t height = 3;
  uint16_t depth = 8;
  // 3 RGB, 1 grey, 4 CMYK.
  uint16_t mode = 3;
  std::vector<Layer> layers;
  // The composite's pixels; with compositeAlpha a fourth channel is written.
  PixelFn composite = [](int, int) { return Rgba{0, 0, 0, 255}; };
  bool compositeAlpha = false;
  // Without pixels the records still declare their channel lengths, and
  // the file ends after the layer section: a file to check what is read
  // before any pixel.
  bool writePixels = true;

  QByteArray Build() const
  {
    QByteArray out;
    out += "8BPS";
    U16(out, version);
    out += QByteArray(6, '\0');
    U16(out, static_cast<uint16_t>(ColourChannels() + (compositeAlpha ? 1 : 0)));
    U32(out, static_cast<uint32_t>(height));
    U32(out, static_cast<uint32_t>(width));
    U16(out, depth);
    U16(out, mode);
    U32(out, 0); // colour mode data
    U32(out, 0); // image resources

    QByteArray layerInfo;
    if (!layers.empty()) {
      U16(layerInfo, static_cast<uint16_t>(layers.size()));
      std::vector<QByteArray> channelData;
      for (Layer const& l : layers) {
        S32(layerInfo, l.top);
        S32(layerInfo, l.left);
        S32(layerInfo, l.bottom);
        S32(layerInfo, l.right);
        std::vector<int16_t> ids;
        if (l.withAlpha)
          ids.push_back(-1);
        for (int c = 0; c < ColourChannels(); ++c)
          ids.push_back(static_cast<int16_t>(c));
        U16(layerInfo, static_cast<uint16_t>(ids.size()));
        const int w = l.right - l.left;
        const int h = l.bottom - l.top;
        for (int16_t id : ids) {
          QByteArray data;
          U16(data, 0); // raw
          const int64_t bytes = 2 + int64_t(w) * h * (depth / 8);
          if (writePixels) {
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x)
                Sample(data, Channel(l.pixel(x, y), id));
            channelData.push_back(data);
          }
          U16(layerInfo, static_cast<uint16_t>(id));
          Length(layerInfo, bytes);
        }
        layerInfo += "8BIM";
        layerInfo += QByteArray(l.blendKey.c_str(), 4);
        layerInfo += static_cast<char>(l.opacity);
        layerInfo += '\0'; // clipping
        layerInfo += static_cast<char>(l.flags);
        layerInfo += '\0';
        QByteArray extra;
        U32(extra, 0); // no mask
        U32(extra, 0); // no blending ranges
        extra += static_cast<char>(l.pascalName.size());
        extra += l.pascalName;
        while (extra.size() % 4 != 0)
          extra += '\0';
        if (l.writeUnicodeName) {
          QByteArray text;
          U32(text, static_cast<uint32_t>(l.unicodeName.size()));
          for (QChar c : l.unicodeName)
            U16(text, c.unicode());
          while (text.size() % 4 != 0)
            text += '\0';
          extra += "8BIMluni";
          U32(extra, static_cast<uint32_t>(text.size()));
          extra += text;
        }
        U32(layerInfo, static_cast<uint32_t>(extra.size()));
        layerInfo += extra;
      }
      for (QByteArray const& data : channelData)
        layerInfo += data;
      if (layerInfo.size() % 2 != 0)
        layerInfo += '\0';
    }
    QByteArray layerAndMask;
    if (!layerInfo.isEmpty()) {
      Length(layerAndMask, layerInfo.size());
      layerAndMask += layerInfo;
      U32(layerAndMask, 0); // global mask
    }
    Length(out, layerAndMask.size());
    out += layerAndMask;
    if (!writePixels)
      return out;

    U16(out, 0); // raw composite, one plane per channel
    for (int c = 0; c < ColourChannels(); ++c)
      Plane(out, composite, static_cast<int16_t>(c));
    if (compositeAlpha)
      Plane(out, composite, -1);
    return out;
  }

  // Byte offset of the layer section's length field in what Build returns.
  static int LayerSectionOffset() { return 26 + 4 + 4; }

private:
  int ColourChannels() const { return mode == 1 ? 1 : mode == 4 ? 4 : 3; }

  uint8_t Channel(Rgba p, int16_t id) const
  {
    if (id == -1)
      return p.a;
    if (mode == 1)
      return p.r;
    return id == 0 ? p.r : id == 1 ? p.g : id == 2 ? p.b : p.k;
  }

  void Sample(QByteArray& out, uint8_t v) const
  {
    if (depth == 16)
      U16(out, static_cast<uint16_t>(v * 257));
    else
      out += static_cast<char>(v);
  }

  void Plane(QByteArray& out, PixelFn const& fn, int16_t id) const
  {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        Sample(out, Channel(fn(x, y), id));
  }

  static void U16(QByteArray& out, uint16_t v)
  {
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v & 0xff);
  }
  static void U32(QByteArray& out, uint32_t v)
  {
    U16(out, static_cast<uint16_t>(v >> 16));
    U16(out, static_cast<uint16_t>(v & 0xffff));
  }
  static void S32(QByteArray& out, int32_t v) { U32(out, static_cast<uint32_t>(v)); }
  // The section and channel lengths: 8 bytes in the large variant.
  void Length(QByteArray& out, int64_t v) const
  {
    if (version == 2)
      U32(out, static_cast<uint32_t>(uint64_t(v) >> 32));
    U32(out, static_cast<uint32_t>(v));
  }
};

// A layer of the rectangle whose every pixel is the colour.
inline Layer SolidLayer(int32_t left, int32_t top, int32_t right, int32_t bottom, Rgba colour)
{
  Layer l;
  l.left = left;
  l.top = top;
  l.right = right;
  l.bottom = bottom;
  l.pixel = [colour](int, int) { return colour; };
  return l;
}

}  // namespace psd_test
