#pragma once

#include <cstdint>
#include <vector>

#include <QString>

// The image library's one start for the whole program, and what its
// system-wide policy lets it hold. Nothing else calls its initialiser.

// Starts the library on first use; later calls return at once.
void InitializeMagickLibrary();

// The library's resource limits as the system's policy sets them.
struct MagickPixelLimits
{
  // Largest width and height of one image, in pixels.
  uint64_t width = 0;
  uint64_t height = 0;
  // Largest number of pixels of one image.
  uint64_t area = 0;
  // Bytes of pixel cache in memory, and on disk once memory is used up, for
  // all images held at once.
  uint64_t memoryBytes = 0;
  uint64_t diskBytes = 0;
};

// Starts the library when needed.
MagickPixelLimits GetMagickPixelLimits();

// Bytes the library's pixel cache takes for one pixel (colour and alpha at
// its quantum depth).
uint64_t MagickBytesPerPixel();

// Whether images of these pixel counts, made in this order, all find room:
// each goes into memory while it fits there and onto disk otherwise, as the
// library places them. A count of 0 takes no room.
bool MagickCanHold(MagickPixelLimits const& limits, std::vector<uint64_t> const& pixelCounts);

// "ImageMagick on this system (its policy.xml) takes images of at most
// W x H pixels and N megapixels, and M MB of pixels at once." for messages.
QString DescribeMagickLimits(MagickPixelLimits const& limits);
