/*
 * Keeps swatch colours in a fixed perceptual order, mirrors them to a text file, and shows them as
 * squares that can be dragged out and that take drops. mColors and mMeasures stay parallel, row
 * for row. Insert is the one way in: it walks the list with Compare and stops at the first SAME
 * (no duplicate is added) or BEFORE. AddColor and RemoveColor call Store after a change, and Store
 * rewrites the whole file unless mStoring was cleared at construction. The constructor loads the
 * file or, on a first start, seeds random colours and stores them.
 */
#include "swatch_library.h"

#include <cstdlib>
#include <ctime>
#include <exception>
#include <stdexcept>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSaveFile>
#include <QTextStream>

#include "color_drag.h"
#include "file_bytes.h"
#include "message_boxes.h"
#include "save_file.h"

namespace {
// Qt::UserRole and the role after it; data answers both with a bare pixmap instead of an icon.
constexpr int kPixmapRole = 256;
constexpr int kPixmapRole2 = 257;

using Measures = ColorsModel::Measures;

Measures Measure(QColor const& c)
{
  Measures m{};
  c.getHsv(&m.h, &m.s, &m.v);
  m.l = c.lightness();
  // Saturation and value above 9 make a colour chromatic, and value above 159 makes it bright; the
  // other chromatic colours are dim. So hsv (0, 255, 100) is dim, (0, 255, 200) is bright and (0,
  // 5, 200) is grey.
  m.chromatic = m.s > 9 && m.v > 9;
  m.bright = m.s > 9 && m.v > 159;
  m.dim = m.chromatic && !m.bright;
  return m;
}

ColorsModel::Order ByHue(Measures const& a, Measures const& b)
{
  if (a.h < b.h)
    return ColorsModel::Order::BEFORE;
  if (a.h > b.h)
    return ColorsModel::Order::AFTER;
  return ColorsModel::Order::UNDECIDED;
}

std::runtime_error OpenError(QString const& path, char const* tail)
{
  return std::runtime_error(("Can not open file '" + path + "'" + tail).toStdString());
}
}  // namespace

ColorsModel::ColorsModel(QString path, QObject* parent) : QAbstractListModel(parent), mPath(std::move(path))
{
  const bool existed = QFileInfo::exists(mPath);
  // With no file and no folder for one, nothing is read or written this run.
  if (!existed && !QFileInfo(mPath).dir().exists()) {
    // No folder to keep swatches in (its owner has said so): none are made.
    mStoring = false;
    return;
  }
  try {
    LoadFromFile(mPath);
    return;
  } catch (std::exception const& e) {
    // Empties the list, whatever a failed load left in it.
    Clear();
    if (existed) {
      // The artist's swatches are still in there: show none and leave the
      // file alone for this run.
      mStoring = false;
      ShowErrorMessage(tr("The color swatches could not be read from '%1' (%2). They are not shown, and changes to "
                          "them are not saved until the next start.")
                         .arg(mPath, QString::fromUtf8(e.what())));
      return;
    }
  }
  // First start: a few random swatches to begin with.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (int i = 0; i < kRandomSwatches; ++i) {
    // Each channel falls in 0 to 254. Insert drops repeats, so fewer rows than kRandomSwatches may
    // result.
    const int r = std::rand() % 255;
    const int g = std::rand() % 255;
    const int b = std::rand() % 255;
    Insert(QColor(r, g, b, 255));
  }
  // Written so the next start loads these instead of drawing new ones.
  Store();
}

ColorsModel::~ColorsModel() = default;

int ColorsModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : static_cast<int>(mColors.size());
}

QVariant ColorsModel::data(QModelIndex const& index, int role) const
{
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
    return QVariant();
  if (role != Qt::DecorationRole && role != kPixmapRole && role != kPixmapRole2)
    return QVariant();
  QPixmap pixmap(14, 14);
  pixmap.fill(mColors[static_cast<std::size_t>(index.row())]);
  if (role != Qt::DecorationRole)
    return pixmap;
  QIcon icon;
  icon.addPixmap(pixmap, QIcon::Normal);
  // Giving Selected mode the same pixmap keeps a selected swatch from being drawn tinted.
  icon.addPixmap(pixmap, QIcon::Selected);
  return icon;
}

Qt::ItemFlags ColorsModel::flags(QModelIndex const& index) const
{
  if (index.isValid())
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // The list itself takes drops, so a colour can land in empty space.
  return Qt::ItemIsDropEnabled;
}

QColor ColorsModel::GetColor(int row) const
{
  if (row < 0 || row >= rowCount())
    return QColor();
  return mColors[static_cast<std::size_t>(row)];
}

ColorsModel::Order ColorsModel::Compare(QColor const& a, QColor const& b) { return Compare(Measure(a), Measure(b)); }

ColorsModel::Order ColorsModel::Compare(Measures const& ma, Measures const& mb)
{
  // Equal HSV, two greys of one value, or two blacks all count as one colour: hsv (120, 0, 80) and
  // (300, 0, 80) are the same.
  if ((ma.h == mb.h && ma.s == mb.s && ma.v == mb.v) || (ma.s == 0 && mb.s == 0 && ma.v == mb.v) ||
      (ma.v == 0 && mb.v == 0))
    return Order::SAME;
  // Greys come first, ordered by lightness; a grey being placed goes before any chromatic row.
  if (!ma.chromatic && mb.chromatic)
    return Order::BEFORE;
  if (!ma.chromatic && !mb.chromatic) {
    if (ma.l < mb.l)
      return Order::BEFORE;
    if (ma.l > mb.l)
      return Order::AFTER;
    return Order::UNDECIDED;
  }
  // Bright colours come before dim ones, and each group runs by hue. AFTER and UNDECIDED both let
  // Insert walk on, so a bright colour passes every grey.
  if (ma.bright) {
    if (mb.bright)
      return ByHue(ma, mb);
    if (mb.dim)
      return Order::BEFORE;
    return Order::AFTER;
  }
  // a is dim.
  if (mb.dim)
    return ByHue(ma, mb);
  return Order::UNDECIDED;
}

int ColorsModel::Insert(QColor const& given)
{
  // Placed as it will be stored: a colour of finer steps ("#ff0000001")
  // is written in 8 bits a channel and could sort elsewhere when read back.
  const QColor color(given.red(), given.green(), given.blue());
  const Measures measures = Measure(color);
  int row = 0;
  // The new colour goes before the first row it ranks BEFORE, or at the end. A grey of lightness
  // 50 in [grey 30, grey 90, red] lands at row 1.
  for (; row < rowCount(); ++row) {
    const Order order = Compare(measures, mMeasures[static_cast<std::size_t>(row)]);
    // An equal colour keeps its existing row and the list is unchanged; AddColor detects this by
    // the row count.
    if (order == Order::SAME)
      return row;
    if (order == Order::BEFORE)
      break;
  }
  beginInsertRows(QModelIndex(), row, row);
  mColors.insert(mColors.begin() + row, color);
  mMeasures.insert(mMeasures.begin() + row, measures);
  endInsertRows();
  return row;
}

int ColorsModel::AddColor(QColor const& color)
{
  if (!color.isValid())
    return -1;
  const int count = rowCount();
  const int row = Insert(color);
  // A repeat adds no row and writes nothing.
  if (rowCount() != count)
    Store();
  return row;
}

void ColorsModel::RemoveColor(int row)
{
  if (row < 0 || row >= rowCount())
    return;
  beginRemoveRows(QModelIndex(), row, row);
  mColors.erase(mColors.begin() + row);
  mMeasures.erase(mMeasures.begin() + row);
  endRemoveRows();
  Store();
}

void ColorsModel::Clear()
{
  if (mColors.empty())
    return;
  beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
  mColors.clear();
  mMeasures.clear();
  endRemoveRows();
}

void ColorsModel::LoadFromFile(QString const& path)
{
  // A regular file only: a pipe at the path would hold the start up.
  QByteArray bytes;
  QString error;
  if (!QFileInfo::exists(path))
    throw OpenError(path, "");
  if (!ReadLibraryFileBytes(QStringLiteral("Swatch file"), path, kMaxFileSize, &bytes, &error))
    throw std::runtime_error(("Can not read file '" + path + "': " + error).toStdString());
  // The whole file is checked before the list changes.
  std::vector<QColor> colors;
  QTextStream in(&bytes, QIODevice::ReadOnly | QIODevice::Text);
  int lines = 0;
  while (!in.atEnd()) {
    if (++lines > kMaxLines)
      throw std::runtime_error(("File '" + path + "' has more lines than a swatch file can have").toStdString());
    const QString line = in.readLine().trimmed();
    QColor color;
    color.setNamedColor(line);
    // A line that is no colour is skipped.
    if (!color.isValid())
      continue;
    color.setAlpha(255);
    colors.push_back(color);
  }
  // Insert sorts the colours read and drops repeats, so the order in the file does not matter.
  Clear();
  for (QColor const& color : colors)
    Insert(color);
}

void ColorsModel::SaveToFile(QString const& path) const
{
  // QSaveFile writes to a separate file and replaces the old one only on commit, so a failed write
  // leaves the old list in place.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    throw OpenError(path, " for writing");
  QByteArray text;
  for (QColor const& color : mColors)
    text += color.name().toLatin1() + '\n';
  if (file.write(text) != text.size() || !CommitSaveFile(file))
    throw std::runtime_error(("Can not write file '" + path + "'").toStdString());
}

void ColorsModel::Store()
{
  if (!mStoring)
    return;
  try {
    SaveToFile(mPath);
  } catch (std::exception const& e) {
    // Said once; the list goes on in memory.
    if (!mReporting) {
      // mReporting is never reset, so there is one message per run however many saves fail.
      mReporting = true;
      ShowErrorMessage(tr("The color swatches could not be saved: %1").arg(QString::fromUtf8(e.what())));
    }
  }
}

ColorsView::ColorsView(QWidget* parent) : LibraryView(parent) {}

void ColorsView::SetModel(ColorsModel* pModel)
{
  setModel(pModel);
  mpModel = pModel;
}

void ColorsView::StartColorDrag()
{
  const int row = SelectedRow();
  if (row < 0 || !mpModel)
    return;
  DragColor(this, mpModel->GetColor(row));
}

void ColorsView::mouseMoveEvent(QMouseEvent* event)
{
  LibraryView::mouseMoveEvent(event);
  if (!(event->buttons() & Qt::LeftButton))
    return;
  if (IsPastDragDistance(mPressX, mPressY, event->pos()))
    StartColorDrag();
}

void ColorsView::dragEnterEvent(QDragEnterEvent* event)
{
  if (TakesColorDrop(event, this))
    event->acceptProposedAction();
  else
    event->ignore();
}

void ColorsView::dragMoveEvent(QDragMoveEvent* event)
{
  if (TakesColorDrop(event, this))
    event->acceptProposedAction();
  else
    event->ignore();
}

void ColorsView::dropEvent(QDropEvent* event)
{
  const QColor color = TakesColorDrop(event, this) ? DroppedColor(event->mimeData()) : QColor();
  if (!color.isValid() || !mpModel) {
    event->ignore();
    return;
  }
  // Rebuilt from RGB so the dropped colour's alpha is left out.
  const int row = mpModel->AddColor(QColor(color.red(), color.green(), color.blue()));
  setCurrentIndex(mpModel->index(row, 0));
  event->acceptProposedAction();
}
