#pragma once

#include <cstdint>

#include <QByteArray>

// PNG bytes made by hand, for pictures that claim a size they do not hold.

inline uint32_t PngCrc32(QByteArray const& bytes)
{
  uint32_t crc = 0xffffffffu;
  for (char ch : bytes) {
    crc ^= static_cast<unsigned char>(ch);
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void AppendBigEndian(QByteArray& bytes, uint32_t value)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.append(static_cast<char>((value >> shift) & 0xff));
}

// A PNG whose header claims width x height (8-bit RGBA); empty data and end
// chunks follow, so that the header is all a reader can fail on.
inline QByteArray PngHeaderOnly(uint32_t width, uint32_t height)
{
  QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
  QByteArray chunk("IHDR");
  AppendBigEndian(chunk, width);
  AppendBigEndian(chunk, height);
  chunk.append("\x08\x06\x00\x00\x00", 5);
  AppendBigEndian(bytes, 13);
  bytes.append(chunk);
  AppendBigEndian(bytes, PngCrc32(chunk));
  for (char const* type : {"IDAT", "IEND"}) {
    AppendBigEndian(bytes, 0);
    bytes.append(type);
    AppendBigEndian(bytes, PngCrc32(QByteArray(type)));
  }
  return bytes;
}
