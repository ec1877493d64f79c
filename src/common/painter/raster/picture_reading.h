#pragma once

#include <stdexcept>

#include <QImage>
#include <QSize>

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
