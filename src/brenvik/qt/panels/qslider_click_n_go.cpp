/*
 * Makes a left press on the groove jump the handle to the pointer and lets the same press drag on
 * from there. Presses on the handle, and presses of other buttons, go to QSlider as they are. A
 * groove press maps the pointer, less the handle offset, to a value and sets it, then hands
 * QSlider a press at the moved handle's leading edge. mMousePressed and mPressedOnHandle are set
 * on press and cleared on release, and they decide where later moves go.
 */
#include "qslider_click_n_go.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

QSliderClickNGo::QSliderClickNGo(QWidget* parent) : QSlider(parent) {}

QSliderClickNGo::QSliderClickNGo(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

QRect QSliderClickNGo::HandleRect() const
{
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int QSliderClickNGo::HandleOffset(QRect const& handle) const
{
  const bool horizontal = orientation() == Qt::Horizontal;
  const int first = horizontal ? handle.left() : handle.top();
  const int last = horizontal ? handle.right() : handle.bottom();
  // For a handle from x 10 to 19: (10 + 19) / 2 = 14, less 10, plus 1, gives 5.
  return (first + last) / 2 - first + 1;
}

int QSliderClickNGo::PixelPosToRangeValue(int pos) const
{
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  int start;
  int end;
  if (orientation() == Qt::Horizontal) {
    start = groove.left();
    // A groove from 0 to 199 with a 10-pixel handle ends at 190, the last position the leading
    // edge can take.
    end = groove.right() - handle.width() + 1;
  } else {
    start = groove.top();
    end = groove.bottom() - handle.height() + 1;
  }
  return QStyle::sliderValueFromPosition(minimum(), maximum(), pos - start, end - start, option.upsideDown);
}

void QSliderClickNGo::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton) {
    QSlider::mousePressEvent(event);
    return;
  }
  const QRect handle = HandleRect();
  mMousePressed = true;
  mPressedOnHandle = handle.contains(event->pos());
  if (mPressedOnHandle) {
    QSlider::mousePressEvent(event);
    emit MousePressed();
    return;
  }

  const int value = PixelPosToRangeValue(Axis(event->pos()) - HandleOffset(handle));
  setValue(value);
  // setValue alone does not emit sliderMoved, so listeners of a drag hear of the jump here.
  emit sliderMoved(value);
  event->accept();

  // Hand the toolkit a press on the handle's leading edge, so its ordinary
  // drag starts from where the handle now is.
  const QRect moved = HandleRect();
  QPoint local = event->pos();
  QPoint screen = event->screenPos().toPoint();
  if (orientation() == Qt::Horizontal) {
    screen.rx() += moved.left() - local.x();
    local.setX(moved.left());
  } else {
    screen.ry() += moved.top() - local.y();
    local.setY(moved.top());
  }
  QMouseEvent press(event->type(), local, screen, event->button(), event->buttons(), event->modifiers());
  QSlider::mousePressEvent(&press);
  emit MousePressed();
}

void QSliderClickNGo::mouseReleaseEvent(QMouseEvent* event)
{
  event->accept();
  mMousePressed = false;
  QSlider::mouseReleaseEvent(event);
  emit MouseReleased();
}

void QSliderClickNGo::mouseDoubleClickEvent(QMouseEvent* event)
{
  emit MouseDoubleClicked();
  // QWidget's handler passes the event on to mousePressEvent, so a double click also acts as a
  // press.
  QWidget::mouseDoubleClickEvent(event);
}

void QSliderClickNGo::mouseMoveEvent(QMouseEvent* event)
{
  // Moves outside a left press are ignored and go on to the parent.
  if (!mMousePressed) {
    event->ignore();
    return;
  }
  if (mPressedOnHandle) {
    QSlider::mouseMoveEvent(event);
    return;
  }
  event->accept();
  setSliderPosition(PixelPosToRangeValue(Axis(event->pos()) - HandleOffset(HandleRect())));
}
