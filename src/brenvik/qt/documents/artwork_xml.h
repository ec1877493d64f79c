#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "color_mix_mode.h"

class QDomElement;

// The text of "artwork.xml" and the values of its layer elements.

// One layer element as written.
struct ArtworkXmlLayer
{
  int width = 0;
  int height = 0;
  float opacity = 1.0f;
  bool visible = true;
  int blendingMode = ColorMixMode::NORMAL;
  QString filename;
  std::string name;  // UTF-8, as the layer keeps it
  // An editable layer: type='EDITABLE', with the stroke element's lines (a
  // bitmap layer's element otherwise; none for a stroke never painted).
  bool editable = false;
  QString strokeText;
};

// The whole description, line by line: declaration, root, canvas, the
// layers in stack order, closing tags; every line ends with a line feed. An
// editable layer's element has the bitmap attributes, so a reader that
// ignores the type still takes it as a bitmap layer with its raster.
QByteArray WriteArtworkXml(int canvasWidth, int canvasHeight, int safeBoundary,
                           std::vector<ArtworkXmlLayer> const& layers);

// A layer name as the text of an apostrophe-delimited attribute: "&", "<"
// and the apostrophe as entities, tab, line feed and carriage return as
// character references (raw, a parser would turn them into blanks), and
// whatever XML cannot hold dropped: control characters, U+FFFE, U+FFFF and
// bytes that are no UTF-8 (names from other programs' files may carry them).
QString XmlAttributeText(std::string const& utf8);

// The name as it reads back from that text: the same UTF-8 without what
// XmlAttributeText drops.
std::string XmlStorableText(std::string const& utf8);

// A layer element's values as the reader takes them.
struct ArtworkXmlLayerValues
{
  float opacity = 1.0f;  // not yet limited to the layer's range
  bool visible = true;
  ColorMixMode::Enum blendingMode = ColorMixMode::NORMAL;
  std::string name;
  QString filename;
  bool editable = false;
};

// type: "EDITABLE" exactly makes an editable layer, anything else a bitmap
// layer; filename: the text; opacity: a number, 1 when missing, no number or not a number at all;
// visibility: "1", "t", "true" visible, "0", "f", "false" hidden (letters in
// any case), anything else visible; blending_mode: an identifier matched
// exactly, anything else NORMAL; name: the text, empty when missing.
ArtworkXmlLayerValues ReadArtworkXmlLayer(QDomElement const& element);
