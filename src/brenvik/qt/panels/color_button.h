#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

// A push button that shows a colour swatch; a colour with alpha 0 shows a
// grey checkerboard that stands for transparent. Colour drag and drop
// between swatches is not here yet.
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

public slots:
  // An invalid colour is ignored; alpha 0 shows the checkerboard. Emits
  // ColorChanged only when the shown colour really changes.
  void SetColor(QColor color);
  void SetTransparent();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QRect SwatchRect() const;
  void UpdatePixmap();

  QPixmap mPixmap;
  bool mTransparent = false;
  int mMargin = 1;
};
