/*
 * Wraps the image library's PSD coder for bytes held in memory. Decoding forces the format to PSD
 * in a fresh image info and either pings the blob (attributes only) or reads every image into a
 * vector of Magick++ images. Encoding links the vector into one library list, asks for a single
 * blob and copies it into a QByteArray. Each function frees its library structures through a
 * scoped guard on every exit, throws included. Library errors at error severity or above become
 * std::runtime_error with a translated message.
 */
#include "psd_library_codec.h"
#include "psd_text.h"

#include <climits>
#include <stdexcept>

#include <QCoreApplication>

#include "magick_errors.h"
#include "magick_library.h"
#include "scoped_guard.h"

std::vector<Magick::Image> DecodePsdBytes(QByteArray const& bytes, bool ping)
{
  // The library must be set up before any of its calls.
  InitializeMagickLibrary();
  MagickCore::ImageInfo* info = MagickCore::CloneImageInfo(nullptr);
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  ScopedGuard release([&] {
    MagickCore::DestroyExceptionInfo(exception);
    MagickCore::DestroyImageInfo(info);
  });
  // With magick set to PSD, the library does not guess the format from the bytes.
  MagickCore::CopyMagickString(info->magick, "PSD", MaxTextExtent);
  MagickCore::Image* images =
    ping ? MagickCore::PingBlob(info, bytes.constData(), static_cast<size_t>(bytes.size()), exception)
         : MagickCore::BlobToImage(info, bytes.constData(), static_cast<size_t>(bytes.size()), exception);
  std::vector<Magick::Image> list;
  // A null list leaves the vector empty; any images are held by the vector before the error check,
  // so the vector releases them if that check throws.
  Magick::insertImages(&list, images);
  // Warnings fall below ErrorException, so a file that reads with warnings still returns its
  // images.
  if (exception->severity >= MagickCore::ErrorException)
    ThrowMagickError(PsdTr("The file could not be read as a PSD file: %1."), exception);
  // Reached when the library reports no error and still returns no image.
  if (list.empty())
    throw std::runtime_error(PsdTr("The file holds no picture.").toStdString());
  return list;
}

QByteArray EncodePsdImages(std::vector<Magick::Image>& images)
{
  InitializeMagickLibrary();
  if (images.empty())
    throw std::runtime_error(PsdTr("There is nothing to write.").toStdString());
  Magick::Image& first = images.front();
  // The first image carries the writing options, so the format and adjoin (one file for every
  // image) are set on it.
  first.magick("PSD");
  first.adjoin(true);
  // Linking chains the images so ImagesToBlob writes all of them rather than the first alone.
  Magick::linkImages(images.begin(), images.end());
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  size_t length = 0;
  void* data = MagickCore::ImagesToBlob(first.imageInfo(), first.image(), &length, exception);
  // Unlinked right after the call, before anything can throw, so each Magick::Image holds a single
  // image again.
  Magick::unlinkImages(images.begin(), images.end());
  ScopedGuard release([&] {
    MagickCore::DestroyExceptionInfo(exception);
    if (data)
      MagickCore::RelinquishMagickMemory(data);
  });
  if (exception->severity >= MagickCore::ErrorException || !data)
    ThrowMagickError(PsdTr("The PSD file could not be written: %1."), exception);
  // The result must fit QByteArray's int size; the bound keeps 4096 bytes below INT_MAX.
  if (length > static_cast<size_t>(INT_MAX - 4096))
    throw std::runtime_error(PsdTr("The PSD file would be larger than 2 GB.").toStdString());
  // QByteArray copies the bytes, so the guard can free the library's buffer afterwards.
  return QByteArray(static_cast<char const*>(data), static_cast<int>(length));
}
