#include "color_button.h"

#include <cstdlib>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "color_drag.h"
#include "color_qt.h"
#include "focus_ring.h"

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent)
{
  SetColor(QColor(255, 255, 255, 255));
  setAcceptDrops(true);
  // A click or Space opens a swatch's chooser; Return, also with the focus
  // here, is the dialog's own default button.
  setAutoDefault(false);
}

QSize ColorButton::sizeHint() const
{
  return mPixmap.size() + QSize(2 * mMargin, 2 * mMargin);
}

void ColorButton::SetColor(QColor color)
{
  if (!color.isValid())
    return;
  if (color.alpha() == 0) {
    SetTransparent();
    return;
  }
  if (SameColor(mColor, color) && !mTransparent) {
    mColor = color;
    UpdatePixmap();
    return;
  }
  mTransparent = false;
  mColor = color;
  UpdatePixmap();
  emit ColorChanged(color);
}

void ColorButton::SetTransparent()
{
  if (mTransparent) {
    UpdatePixmap();
    return;
  }
  mTransparent = true;
  UpdatePixmap();
  emit ColorChanged(QColor(0, 0, 0, 0));
}

QRect ColorButton::SwatchRect() const
{
  QStyleOptionButton option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

void ColorButton::UpdatePixmap()
{
  const QRect swatch = SwatchRect();
  QImage image(swatch.right() - swatch.left() + 1, swatch.bottom() - swatch.top() + 1, QImage::Format_RGB32);
  if (image.isNull())
    return;
  if (mTransparent) {
    // 6-pixel squares; the first row and column are 5 pixels.
    for (int y = 0; y < image.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        line[x] = ((x + 1) / 6 % 2) != ((y + 1) / 6 % 2) ? qRgb(153, 153, 153) : qRgb(102, 102, 102);
    }
  } else {
    image.fill(QColor(mColor.red(), mColor.green(), mColor.blue()));
  }
  mPixmap = QPixmap::fromImage(image);
  update();
}

void ColorButton::paintEvent(QPaintEvent* event)
{
  QPushButton::paintEvent(event);
  QPainter painter(this);
  const QRect swatch = SwatchRect();
  painter.drawPixmap(swatch.topLeft(), mPixmap);
  if (HasKeyboardFocus())
    DrawFocusMark(painter, swatch);
}

bool ColorButton::HasKeyboardFocus() const
{
  // The window marks focus that moved by key until the next mouse press.
  return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void ColorButton::DrawFocusMark(QPainter& painter, QRect const& swatch) const
{
  // The swatch would hide the button's own focus mark: its edge shows it.
  DrawFocusRing(painter, swatch, palette());
}

void ColorButton::resizeEvent(QResizeEvent*)
{
  UpdatePixmap();
}

void ColorButton::mousePressEvent(QMouseEvent* event)
{
  QPushButton::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    mPressX = event->pos().x();
    mPressY = event->pos().y();
  }
}

void ColorButton::mouseDoubleClickEvent(QMouseEvent*)
{
  // The base handling would take the second click for another press.
  emit MouseDoubleClicked();
}

void ColorButton::mouseMoveEvent(QMouseEvent* event)
{
  QPushButton::mouseMoveEvent(event);
  if (!(event->buttons() & Qt::LeftButton))
    return;
  if (IsPastDragDistance(mPressX, mPressY, event->pos()))
    StartDrag();
}

void ColorButton::StartDrag()
{
  // The last opaque colour travels also while the checkerboard shows.
  DragColor(this, mColor);
  // The release went to the drop target: the button is up again.
  setDown(false);
  emit DragStarted();
}

void ColorButton::dragEnterEvent(QDragEnterEvent* event)
{
  if (TakesColorDrop(event, this))
    event->acceptProposedAction();
  else
    event->ignore();
}

void ColorButton::dropEvent(QDropEvent* event)
{
  if (!TakesColorDrop(event, this)) {
    event->ignore();
    return;
  }
  const QColor dropped = DroppedColor(event->mimeData());
  if (!dropped.isValid()) {
    event->ignore();
    return;
  }
  const QColor old = mColor;
  SetColor(dropped);
  emit ColorDropped(old, dropped, DropSource(event));
  event->acceptProposedAction();
}
