#pragma once

#include <QImage>
#include <QString>

class QByteArray;
class QMimeData;

// What a drop onto the main window carries, read without trusting it: the
// page a browser drag came from, the image an HTML fragment names, and the
// picture carried as data.

// The format in which a browser gives the address of the page a drag came
// from.
extern char const* const kDragSourcePageFormat;

// That address: UTF-16 in the machine's byte order, meant to end in a zero.
// Read within the data only: the text ends at the first zero or at the
// data's end, and an odd last byte is left out.
QString ReadDragSourcePage(QByteArray const& data);

// The address of the first image tag's source in the HTML, or empty. A
// source with "://" is taken as it is; one starting with "/" is resolved
// against the source page's scheme and host; any other is appended to the
// source page with a "/". Without a source page only the first kind gives
// an address.
QString ImageAddressFromHtml(QString const& html, QString const& sourcePage);

// The picture the drag (or the clipboard) carries. Encoded data
// ("image/...") is read with its size checked from the header first, the
// first in a format the program reads; data in none of them throws
// UnlistedPictureFormat. Without encoded data the toolkit's image held in
// memory is taken. Null when there is none. Throws as ReadCheckedPicture
// does for encoded data, and PictureTooLarge for a toolkit image no canvas
// could hold.
QImage ImageFromDragData(QMimeData const& data);

// The downloaded body as a picture, its size checked from the header first;
// the address's path tells a TGA picture, which has no signature of its own.
// Throws as ReadCheckedPicture does.
QImage ImageFromDownload(QByteArray const& body, QString const& path);
