#include "tga_library_codec.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>
#include <utility>

#include <QCoreApplication>
#include <QSize>

#include <Magick++.h>

#include "magick_errors.h"
#include "magick_library.h"
#include "picture_reading.h"
#include "scoped_guard.h"

namespace
{
QString TgaTr(char const* text)
{
  return QCoreApplication::translate("TgaLibraryCodec", text);
}

QSize SizeOf(MagickCore::Image const* image)
{
  // The header holds 16-bit sides; the clamp only keeps the cast honest.
  return QSize(static_cast<int>(std::min<size_t>(image->columns, INT_MAX)),
               static_cast<int>(std::min<size_t>(image->rows, INT_MAX)));
}
}  // namespace

QImage DecodeTgaBytes(QByteArray const& bytes)
{
  InitializeMagickLibrary();
  MagickCore::ImageInfo* info = MagickCore::CloneImageInfo(nullptr);
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  MagickCore::Image* image = nullptr;
  ScopedGuard release([&] {
    if (image)
      MagickCore::DestroyImageList(image);
    MagickCore::DestroyExceptionInfo(exception);
    MagickCore::DestroyImageInfo(info);
  });
  MagickCore::CopyMagickString(info->magick, "TGA", MaxTextExtent);
  const QString unreadable = TgaTr("The file could not be read as a TGA picture: %1.");
  const auto read = [&](bool ping) {
    image = ping ? MagickCore::PingBlob(info, bytes.constData(), static_cast<size_t>(bytes.size()), exception)
                 : MagickCore::BlobToImage(info, bytes.constData(), static_cast<size_t>(bytes.size()), exception);
    if (exception->severity >= MagickCore::ErrorException || !image)
      ThrowMagickError(unreadable, exception);
  };

  // The header alone first: a small file that claims a huge picture costs
  // nothing.
  read(true);
  const QSize size = SizeOf(image);
  if (size.isEmpty())
    throw std::runtime_error(TgaTr("The file holds no picture.").toStdString());
  CheckPictureSize(size);
  MagickCore::DestroyImageList(image);
  image = nullptr;

  read(false);
  if (SizeOf(image) != size)
    throw std::runtime_error(TgaTr("The picture's size differs from its header.").toStdString());
  // A picture without alpha leaves the library's alpha undefined.
  if (!image->matte && !MagickCore::SetImageAlphaChannel(image, MagickCore::OpaqueAlphaChannel))
    ThrowMagickError(unreadable, &image->exception);
  // Byte order R, G, B, A whatever the machine's, as the library exports it.
  QImage picture(size, QImage::Format_RGBA8888);
  if (picture.isNull())
    throw std::bad_alloc();
  if (!MagickCore::ExportImagePixels(image, 0, 0, image->columns, image->rows, "RGBA", MagickCore::CharPixel,
                                     picture.bits(), exception))
    ThrowMagickError(unreadable, exception);
  // The rows and columns come in the file's order, the corner they start
  // from named beside them.
  const MagickCore::OrientationType origin = image->orientation;
  const bool bottomFirst =
    origin == MagickCore::BottomLeftOrientation || origin == MagickCore::BottomRightOrientation;
  const bool rightFirst = origin == MagickCore::TopRightOrientation || origin == MagickCore::BottomRightOrientation;
  // Both in place: the picture is not shared.
  if (bottomFirst || rightFirst)
    picture = std::move(picture).mirrored(rightFirst, bottomFirst);
  picture.convertTo(QImage::Format_ARGB32);
  if (picture.isNull())
    throw std::bad_alloc();
  return picture;
}
