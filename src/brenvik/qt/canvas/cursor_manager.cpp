#include "cursor_manager.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "core_resources.h"

// Outside any namespace: the macro declares the registration function where
// it stands.
static void RegisterCursorImages()
{
  Q_INIT_RESOURCE(cursors);
}

namespace
{
struct CursorImage
{
  char const* path;
  // -1: the middle of the image.
  int hotX;
  int hotY;
  // The image is centred on a transparent square this large; 0 keeps it.
  int padTo;
};

// Indexed by kind; kind 0 is the blank shape and has no image.
constexpr CursorImage kImages[CursorType::KINDS_COUNT] = {
  {nullptr, 0, 0, 0},
  {":/cursors/brush.png", 5, 5, 0},
  {":/cursors/basic.png", 1, 1, 0},
  {":/cursors/basic_disabled.png", 1, 1, 0},
  {":/cursors/basic_edit.png", 1, 1, 0},
  {":/cursors/basic_edit_soft.png", 1, 1, 0},
  {":/cursors/basic_add_remove.png", 1, 1, 0},
  {":/cursors/basic_trans_curve.png", 1, 1, 0},
  {":/cursors/basic_trans_string.png", 1, 1, 0},
  {":/cursors/basic_edit1.png", 1, 1, 0},
  {":/cursors/basic_edit2.png", 1, 1, 0},
  {":/cursors/move1.png", -1, -1, 0},
  {":/cursors/rotate1.png", -1, -1, 0},
  {":/cursors/scale_vert.png", -1, -1, 0},
  {":/cursors/scale_horiz.png", -1, -1, 0},
  {":/cursors/scale_cross1.png", -1, -1, 0},
  {":/cursors/scale_cross2.png", -1, -1, 0},
  {":/cursors/basic_plus.png", 1, 1, 0},
  {":/cursors/basic_minus.png", 1, 1, 0},
  // The layer list's eyes, on a 30 x 30 cursor.
  {":/icons/final/eye-invisible.png", -1, -1, 30},
  {":/icons/final/eye-invisible-vector.png", -1, -1, 30},
  {":/cursors/bucket.png", -1, -1, 0},
  // Its tip is the bottom-left corner, one row below the image.
  {":/cursors/dropper.png", 1, 32, 0},
};

void RegisterImages()
{
  static const bool done = (RegisterCursorImages(), InitCoreResources(), true);
  Q_UNUSED(done)
}

QPixmap LoadPixmap(CursorImage const& image)
{
  QPixmap pixmap(QString::fromLatin1(image.path));
  if (image.padTo <= 0 || pixmap.isNull())
    return pixmap;
  QPixmap padded(image.padTo, image.padTo);
  padded.fill(Qt::transparent);
  QPainter painter(&padded);
  painter.drawPixmap((image.padTo - pixmap.width()) / 2, (image.padTo - pixmap.height()) / 2, pixmap);
  return padded;
}
} // namespace

CursorManager& CursorManager::GetInstance()
{
  static CursorManager instance;
  return instance;
}

QCursor CursorManager::MakeCursor(int kind)
{
  if (kind <= CursorType::BLANK || kind >= CursorType::KINDS_COUNT)
    return QCursor(Qt::BlankCursor);
  RegisterImages();
  CursorImage const& image = kImages[kind];
  return QCursor(LoadPixmap(image), image.hotX, image.hotY);
}

void CursorManager::SetCursor(int kind, QWidget* pWidget)
{
  QWidget* pTarget = pWidget ? pWidget : mpDefaultWidget.data();
  if (!pTarget || kind < CursorType::BLANK || kind >= CursorType::KINDS_COUNT)
    return;
  pTarget->setCursor(MakeCursor(kind));
}
