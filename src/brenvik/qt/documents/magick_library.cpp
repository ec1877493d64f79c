/*
 * Starts the image library once, reads the resource limits its policy sets, checks planned pixel
 * counts against them and words them for messages. GetMagickPixelLimits starts the library itself,
 * so it may come first; MagickCanHold and DescribeMagickLimits work only on a limits value already
 * read.
 */
#include "magick_library.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include <QCoreApplication>

#include <Magick++.h>

void InitializeMagickLibrary()
{
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(static_cast<char const*>(nullptr)); });
}

MagickPixelLimits GetMagickPixelLimits()
{
  InitializeMagickLibrary();
  MagickPixelLimits limits;
  limits.width = Magick::ResourceLimits::width();
  limits.height = Magick::ResourceLimits::height();
  limits.area = Magick::ResourceLimits::area();
  limits.memoryBytes = Magick::ResourceLimits::memory();
  limits.diskBytes = Magick::ResourceLimits::disk();
  return limits;
}

uint64_t MagickBytesPerPixel()
{
  return sizeof(MagickCore::PixelPacket);
}

bool MagickCanHold(MagickPixelLimits const& limits, std::vector<uint64_t> const& pixelCounts)
{
  uint64_t memoryLeft = limits.memoryBytes;
  uint64_t diskLeft = limits.diskBytes;
  const uint64_t perPixel = MagickBytesPerPixel();
  for (uint64_t pixels : pixelCounts) {
    // A count whose byte size would wrap past 64 bits cannot fit anywhere.
    if (pixels > std::numeric_limits<uint64_t>::max() / perPixel)
      return false;
    const uint64_t bytes = pixels * perPixel;
    // Each image goes whole into memory or whole onto disk, never split: with 10 MB of memory,
    // images of 8 MB and then 4 MB put the second on disk.
    if (bytes <= memoryLeft)
      memoryLeft -= bytes;
    else if (bytes <= diskLeft)
      diskLeft -= bytes;
    else
      return false;
  }
  return true;
}

QString DescribeMagickLimits(MagickPixelLimits const& limits)
{
  const auto number = [](uint64_t v) {
    // Values of 2^62 or more are read as no limit.
    return v >= uint64_t(1) << 62 ? QCoreApplication::translate("MagickLibrary", "any number of")
                                  : QString::number(v);
  };
  // Both terms are clamped to 2^62 before dividing, so their sum cannot overflow.
  const uint64_t cacheMb = std::min<uint64_t>(limits.memoryBytes, uint64_t(1) << 62) / (1024 * 1024) +
                           std::min<uint64_t>(limits.diskBytes, uint64_t(1) << 62) / (1024 * 1024);
  return QCoreApplication::translate("MagickLibrary",
                                     "ImageMagick on this system (see its policy.xml) takes images of at most "
                                     "%1 x %2 pixels and %3 megapixels, and %4 MB of pixels at once.")
    .arg(number(limits.width), number(limits.height),
         limits.area >= uint64_t(1) << 62 ? number(limits.area) : QString::number(limits.area / 1000000.0, 'g', 4),
         QString::number(cacheMb));
}
