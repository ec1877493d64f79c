#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include "color_a.h"

class BrushFlame;
class Gradient;
class QTextStream;

// One brush preset: a picture of a sample stroke whose PNG "Comment" chunk
// carries the flame brush's settings as one line of text,
//
//   V|150|C|r|g|b|P|opacity|S|blend|BRU|A|..|B|..| ... |O|..|END
//
// or, for a gradient, "G" with the timing, the nine stop flags and colours in
// place of the colour. The library and the presets panel reach the text only
// through Encode and Decode. A preset is a value; copies are independent.
class BrushPreset
{
public:
  BrushPreset();

  // Replaces the text with the flame brush's current settings and either the
  // basic colour (red, green, blue) or the gradient, whichever is used; that
  // one and the brush must be given.
  void Encode(BrushFlame* flame, const unsigned char basicColour[3], const Gradient* gradient, bool useBasicColour);
  void Encode(BrushFlame* flame, const ColorAuc& basicColour, const Gradient* gradient, bool useBasicColour);

  // Applies the text to the flame brush (the blend mode only when asked) and
  // hands out its colour source: red, green, blue, alpha for a basic colour,
  // stops and timing into gradientOut for a gradient. False when the text is
  // not a preset of a known version or does not parse; what was reached
  // before a bad code stays applied. Never throws on bad text. The colour,
  // the gradient and the flag may be null.
  bool Decode(BrushFlame* flame, bool applyBlendMode, unsigned char colourOut[4], Gradient* gradientOut,
              bool* isBasicColourOut) const;
  bool Decode(BrushFlame* flame, bool applyBlendMode, ColorAuc* colourOut, Gradient* gradientOut,
              bool* isBasicColourOut) const;

  // The fifteen letter codes, "|A|value" to "|O|value".
  static void WriteParameterCodes(QTextStream& stream, BrushFlame* flame);
  // Reads letter and value pairs from position on until the tokens run out;
  // "BRU" and "END" are skipped wherever they stand. False on a letter
  // outside A to O. Anti-aliasing is switched off first: only an O code
  // turns it on.
  static bool ReadParameterCodes(const QStringList& tokens, int& position, BrushFlame* flame);

  // Text from the file's "Comment" chunk, preview from its picture. The
  // name is not touched; the text stays changed when the picture fails.
  bool LoadFromFile(const QString& path);
  // The same from the bytes of a whole file already read.
  bool LoadFromData(const QByteArray& data);
  // Writes the preview (format from the suffix) with the text in its
  // "Comment" chunk into a temporary file beside the target and renames it
  // over the target, so a failure leaves an existing file as it was.
  bool SaveToFile(const QString& path) const;

  QString mName;
  QString mMetadata;
  QPixmap mPreview;
};

// The displayed title of a file or typed name: the first character upper
// case, every "_" or blank a blank with the next character upper case, runs
// of them one blank. "my_brush__name" gives "My Brush Name".
void MakeTitleFromIdentifier(QString& title, const QString& identifier);
