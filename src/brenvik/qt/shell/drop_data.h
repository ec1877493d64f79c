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

// Whether the drag offers a picture as data: any "image/..." type, or the
// toolkit's own image type. Which of them are read is ImageFromDragData's
// affair.
bool OffersPictureData(QMimeData const& data);

// The picture the drag (or the clipboard) carries. Of the encoded data, only
// the types that name a format the program reads ("image/png",
// "image/x-targa", ...) and the toolkit's own image type are read, with the
// size checked from the header first; the first whose bytes are in a format
// the program reads is taken. Data of other types only, or whose bytes are in
// none of the formats, throws UnlistedPictureFormat. Without encoded bytes
// the toolkit's image held in memory is taken. Null when there is none (no
// type gave any bytes). Throws as ReadCheckedPicture does for encoded data,
// and PictureTooLarge for a toolkit image no canvas could hold.
QImage ImageFromDragData(QMimeData const& data);

// The downloaded body as a picture, its size checked from the header first;
// the address's path tells a TGA picture, which has no signature of its own.
// Throws as ReadCheckedPicture does.
QImage ImageFromDownload(QByteArray const& body, QString const& path);
