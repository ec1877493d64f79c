#pragma once

#include <QSlider>

class QMouseEvent;

// A slider whose handle jumps straight to a left-button press on the groove
// (instead of stepping a page) and can be dragged on from there without
// releasing the button. Reports press, release and double click itself.
class QSliderClickNGo : public QSlider
{
  Q_OBJECT

public:
  explicit QSliderClickNGo(QWidget* parent = nullptr);
  QSliderClickNGo(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
  // At the end of every left-button press, on the handle or off it.
  void MousePressed();
  // After every release, of any button.
  void MouseReleased();
  // At the start of every double click, which then acts as a further press.
  void MouseDoubleClicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  QRect HandleRect() const;
  // The value whose handle starts at the pixel position along the axis.
  int PixelPosToRangeValue(int pos) const;
  // One more than the distance from the handle's leading edge to its centre.
  int HandleOffset(QRect const& handle) const;
  int Axis(QPoint const& p) const { return orientation() == Qt::Horizontal ? p.x() : p.y(); }

  bool mMousePressed = false;
  bool mPressedOnHandle = false;
};
