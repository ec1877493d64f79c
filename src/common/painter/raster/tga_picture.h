#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// TGA pictures, read by our own decoder whatever image plugins the machine
// has: every kind a painter meets (true colour of 15, 16, 24 and 32 bits,
// grey of 8 bits and grey with alpha of 16, 8- or 16-bit indices into a
// colour map of 15-, 16-, 24- or 32-bit entries, each raw or run-length),
// from any corner, with or without the footer of the format's second
// version.

// Whether the name (a path or an address) ends in ".tga", in any case: TGA
// has no signature, so its name tells.
bool IsTgaName(QString const& name);

// Our own header check, for a picture that carries no name: whether the
// device holds a TGA picture as far as its header, footer and length tell,
// without reading a pixel. Every picture ReadTgaPicture reads passes, and
// one too large for any canvas too (reading it then says so).
bool IsTgaPicture(QIODevice& device);

// The size the header claims, or an invalid size when the device holds no
// whole header.
QSize TgaHeaderSize(QIODevice& device);

// Reads the picture from a random-access device opened for reading, from
// its first byte to its end. The header (and the footer, when there is one)
// is judged before anything else is read, the size checked against the
// canvas limit, and no more is read than the header can need, so a small
// picture in a huge file costs nothing. The picture comes back as ARGB32,
// top row first; without alpha it is opaque. Throws PictureTooLarge when no
// canvas could hold it, std::runtime_error with a text for the user when the
// file is cut off, malformed or of a kind that cannot be read,
// std::bad_alloc when the pixels cannot be held.
QImage ReadTgaPicture(QIODevice& device);
