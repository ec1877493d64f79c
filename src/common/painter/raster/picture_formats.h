#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The picture formats the program reads, and nothing else: whatever image
// plugins a machine has, a picture from outside reaches only the decoder of
// the one listed format its first bytes name. Each format has a signature
// but TGA, which goes by its name or by our own header check.
struct PictureFormat
{
  enum Enum
  {
    PNG,
    JPEG,
    BMP,
    TIFF,
    GIF,
    WEBP,
    TGA,
    COUNT
  };
};

struct PictureFormatFacts
{
  // As the user reads it.
  char const* name;
  // The toolkit reader's name of the format; null where our own decoder
  // reads it.
  char const* toolkitFormat;
  // The file suffixes that name it, blank-separated.
  char const* suffixes;
  // The data types that name it where another program offers its bytes
  // (a drag, the clipboard), blank-separated: the usual type first, then
  // the others programs are known to use.
  char const* mimeTypes;
};

PictureFormatFacts const& FactsOf(PictureFormat::Enum format);

// How many first bytes the signatures need.
constexpr int kPictureSignatureBytes = 12;

// The listed format whose signature the picture's first bytes carry; none
// for anything else, TGA included.
std::optional<PictureFormat::Enum> PictureFormatBySignature(QByteArray const& head);

// The listed format an offered data type ("image/x-targa") names, in any
// case; none for the types of other formats.
std::optional<PictureFormat::Enum> PictureFormatByMimeType(QString const& type);

// "PNG, JPEG, BMP, TIFF, GIF, WebP and TGA".
QString ReadablePictureFormatNames();

// The file dialogs' patterns of the listed formats whose reader this machine
// has ("*.png *.jpg *.jpeg ..."); TGA, read by our own decoder, always.
QString ReadablePicturePatterns();
