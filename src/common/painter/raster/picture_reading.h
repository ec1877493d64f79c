#pragma once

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

// Reads the picture file. A TGA file (by its name, or by its content where
// the toolkit's reader names it so) goes to our own TGA decoder, whatever
// image plugins are installed; everything else to the toolkit's reader.
// Throws as ReadCheckedPicture does.
QImage ReadPictureFile(QString const& path);

// The same over a picture held in memory (a download, dropped data); the
// name (a file name or an address's path) tells a TGA picture.
QImage ReadPictureData(QByteArray const& bytes, QString const& name);
