#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

class QPainter;

// A push button that shows a colour swatch; a colour with alpha 0 shows a
// grey checkerboard that stands for transparent. Swatches can be dragged
// onto each other: the receiver takes the colour and reports the old one and
// the drag source, so that an owner can swap.
class ColorButton : public QPushButton
{
  Q_OBJECT

public:
  explicit ColorButton(QWidget* parent = nullptr);

  QSize sizeHint() const override;

  // Owners read the colour shown; the last opaque one while the
  // checkerboard shows.
  QColor mColor;
  bool IsTransparent() const { return mTransparent; }

signals:
  void ColorChanged(QColor color);
  void MouseDoubleClicked();
  // A drag this button started has ended, dropped or cancelled.
  void DragStarted();
  // pSource: the dragging widget of this application, null for another one.
  void ColorDropped(QColor oldColor, QColor color, QObject* pSource);

public slots:
  // An invalid colour is ignored; alpha 0 shows the checkerboard. Emits
  // ColorChanged only when the shown colour really changes.
  void SetColor(QColor color);
  void SetTransparent();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  QRect SwatchRect() const;
  // Focus reached with the keyboard, the only kind the swatch marks.
  bool HasKeyboardFocus() const;
  void DrawFocusMark(QPainter& painter, QRect const& swatch) const;
  void UpdatePixmap();
  void StartDrag();

  QPixmap mPixmap;
  bool mTransparent = false;
  int mMargin = 1;
  int mPressX = 0;
  int mPressY = 0;
};
