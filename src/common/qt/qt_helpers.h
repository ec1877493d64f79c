#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVariant>

#include "bounding_box.h"
#include "color_a.h"
// ColorFromRgba, ColorToRgba, SameColor and kin live in the core.
#include "color_qt.h"

class QTableView;

// Whether the calling thread is the application object's thread.
bool IsGuiThread();

// Lenient conversions: the default when the text or variant does not convert.
float VariantToFloat(const QVariant& v, float def);
int VariantToInt(const QVariant& v, int def);
float StringToFloat(const QString& s, float def);
int StringToInt(const QString& s, int def);
// "1", "t", "true" (any case) are true; "0", "f", "false" false; nothing is
// trimmed; anything else gives def.
bool StringToBool(const QString& s, bool def);

// The first "[a, b, c, d]" (four unsigned decimals, blanks allowed around the
// commas) in s as (minX, minY, maxX, maxY); the empty box when there is none.
// A number too large for an int gives 0 for a minimum and -1 for a maximum.
BoundingBox<int> ParseBoundingBox(const QString& s);
// The name the splash screen's readers use for it.
inline BoundingBox<int> ParseIntList(const QString& s) { return ParseBoundingBox(s); }

// p with each coordinate limited to [min, max] of the box.
QPointF ClampToBox(const QPointF& p, const BoundingBox<int>& box);

// Gives the column whatever width the other columns (and a visible vertical
// scroll bar) leave free in the table.
void StretchTableColumn(QTableView* table, int column);

// Copies the folder tree below source into target (created with its parents),
// never overwriting a file. Stops at the first failure and returns false;
// what was copied before stays.
bool CopyDirectory(const QString& source, const QString& target);

// A transparent pixmap of the size with the text drawn in the colour,
// aligned by the Qt::AlignmentFlag / Qt::TextFlag flags.
QPixmap MakeTextPixmap(int width, int height, int flags, const QString& text, const QColor& colour);
