#pragma once

#include <functional>
#include <optional>
#include <stdexcept>

#include <QImage>
#include <QSize>
#include <QString>

class QImageReader;

// A picture larger than any canvas the program makes.
class PictureTooLarge : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// Throws PictureTooLarge, naming the size, when no canvas could hold a
// picture of this size.
void CheckPictureSize(QSize size);

// Reads the picture the reader is set on. Its size comes from the header
// and is checked before any pixel is decoded, so a small file that claims a
// huge picture costs nothing. Throws PictureTooLarge; std::runtime_error with
// the reason when the data is not a picture or does not decode; std::bad_alloc
// when the pixels cannot be held.
QImage ReadCheckedPicture(QImageReader& reader);

// A second reader for picture files the toolkit's reader refuses, which the
// application supplies (the core links no other image library): given the
// path, std::nullopt when it reads no files of that kind, the picture
// otherwise. Throws as ReadCheckedPicture does, the size checked before any
// pixel is decoded.
using SecondPictureReader = std::function<std::optional<QImage>(QString const& path)>;

// Reads the picture file through the toolkit's reader, and a file that
// reader refuses (not one it finds too large) through the second reader when
// that one reads its kind; the toolkit's reason stands otherwise. Throws as
// ReadCheckedPicture does.
QImage ReadPictureFile(QString const& path, SecondPictureReader const& secondReader);
