#pragma once

#include <QByteArray>
#include <QImage>

// The image library's TGA coder over a file's bytes in memory, for the TGA
// pictures the toolkit's reader refuses (run-length, grey, without the
// footer of the format's second version). The format is fixed to TGA, so no
// other coder ever looks at the bytes, and no file name is involved.

// The picture as ARGB32, top row first; a grey one comes back opaque grey.
// Its size is taken from the header and checked before any pixel is
// decoded. Throws PictureTooLarge when no canvas could hold it,
// std::runtime_error with a text for the user when the bytes are not a TGA
// picture or do not decode, std::bad_alloc when the pixels cannot be held.
QImage DecodeTgaBytes(QByteArray const& bytes);
