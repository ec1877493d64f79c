#pragma once

// Why the document reader refused a document (for logs and tests; the
// callers show their own texts).
struct ArtworkReadError
{
  enum Enum
  {
    NONE = 0,
    ARCHIVE,         // not an archive, or an entry that cannot be listed, opened or read to its end
    TOO_MANY_ENTRIES,
    ENTRY_TOO_LARGE, // more bytes inflated than the entry's cap
    XML,             // missing or not well-formed "artwork.xml", or no layers element
    TOO_MANY_LAYERS,
    CANVAS_SIZE,     // a size or safe boundary the program cannot hold
    IMAGE_TOO_LARGE, // an image whose header claims more pixels than allowed
    IMAGE,           // an image that does not decode
    IMAGE_NOT_PNG,   // an image in another format than PNG, which no decoder is given
    MEMORY,          // memory ran out while reading
    STROKE           // an editable layer's stroke that cannot be read (the reason in the error text)
  };
};
