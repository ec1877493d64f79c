/*
 * Small Qt helpers: lenient conversions that fall back to a default when parsing fails, bounding
 * box parsing and clamping, table column stretching, recursive directory copying and text pixmaps.
 * Each works on its own; none keeps state between calls apart from the compiled pattern.
 */
#include "qt_helpers.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QThread>

bool IsGuiThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  // False before a QCoreApplication exists, since there is then no GUI thread to compare with.
  return app && QThread::currentThread() == app->thread();
}

float VariantToFloat(const QVariant& v, float def)
{
  bool ok = false;
  const float r = v.toFloat(&ok);
  return ok ? r : def;
}

int VariantToInt(const QVariant& v, int def)
{
  bool ok = false;
  const int r = v.toInt(&ok);
  return ok ? r : def;
}

float StringToFloat(const QString& s, float def)
{
  bool ok = false;
  const float r = s.toFloat(&ok);
  return ok ? r : def;
}

int StringToInt(const QString& s, int def)
{
  bool ok = false;
  // Base 10: "010" reads as 10, and "0x1F" fails and gives def.
  const int r = s.toInt(&ok, 10);
  return ok ? r : def;
}

bool StringToBool(const QString& s, bool def)
{
  // Only the exact "1" and "0" count: " 1" or "01" fall through to def.
  if (s == QLatin1String("1") || s.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 ||
      s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (s == QLatin1String("0") || s.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0 ||
      s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  return def;
}

BoundingBox<int> ParseBoundingBox(const QString& s)
{
  // Four unsigned integers in square brackets, spaces allowed only around the commas; the first
  // such group anywhere in s is taken, so "box [1, 2,3,4] end" gives 1, 2, 3, 4, and "[-1,2,3,4]"
  // gives the default box.
  static const QRegularExpression re(
    QStringLiteral("\\[(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\]"));
  const QRegularExpressionMatch m = re.match(s);
  if (!m.hasMatch())
    return BoundingBox<int>();
  // A digit run too long for an int fails StringToInt, giving 0 for the first two values and -1
  // for the last two.
  return BoundingBox<int>(StringToInt(m.captured(1), 0), StringToInt(m.captured(2), 0),
                          StringToInt(m.captured(3), -1), StringToInt(m.captured(4), -1));
}

QPointF ClampToBox(const QPointF& p, const BoundingBox<int>& box)
{
  QPointF r = p;
  // x below minX snaps to minX; x at or above maxX becomes maxX, so with maxX 100 both 100 and
  // 150.5 give 100 while 99.9 stays.
  if (r.x() < box.minX)
    r.setX(box.minX);
  else if (r.x() >= box.maxX)
    r.setX(box.maxX);
  if (r.y() < box.minY)
    r.setY(box.minY);
  else if (r.y() >= box.maxY)
    r.setY(box.maxY);
  return r;
}

void StretchTableColumn(QTableView* table, int column)
{
  QHeaderView* header = table->horizontalHeader();
  // Starts from the contents width and subtracts every other column and a visible vertical scroll
  // bar: a 500-wide table with columns of 100 and 150 and a 20-wide bar stretches the column to
  // 230.
  int width = table->contentsRect().width();
  for (int i = 0; i < header->count(); ++i)
    if (i != column)
      width -= header->sectionSize(i);
  if (table->verticalScrollBar()->isVisible())
    width -= table->verticalScrollBar()->width();
  // Held at 0 when the other columns already fill the width.
  header->resizeSection(column, std::max(width, 0));
}

bool CopyDirectory(const QString& source, const QString& target)
{
  // An existing target counts as made.
  if (!QDir().mkpath(target))
    return false;

  const QFileInfoList entries =
    QDir(source).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& entry : entries) {
    const QString from = source + QLatin1Char('/') + entry.fileName();
    const QString to = target + QLatin1Char('/') + entry.fileName();
    if (entry.isDir()) {
      if (!CopyDirectory(from, to))
        return false;
    } else if (entry.isFile()) {
      // QFile::copy does not overwrite, so a file already at the target stops the copy with false,
      // leaving whatever was copied before it.
      if (!QFile::copy(from, to))
        return false;
    }
  }
  return true;
}

QPixmap MakeTextPixmap(int width, int height, int flags, const QString& text, const QColor& colour)
{
  QPixmap pixmap(width, height);
  // A fully transparent fill, so only the drawn text is opaque.
  pixmap.fill(QColor(0, 0, 0, 0));
  QPainter painter(&pixmap);
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(colour);
  painter.drawText(QRect(0, 0, width, height), flags, text);
  return pixmap;
}
