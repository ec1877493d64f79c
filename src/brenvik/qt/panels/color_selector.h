#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QPointer>

class QAbstractSlider;

// The colour field: hue from left to right, saturation from full at the top
// to none at the bottom, all at one HSV value that an attached slider sets.
// Picks are reported with ColorChanged; SetColor only shows.
class ColorSelector : public QFrame
{
  Q_OBJECT

public:
  explicit ColorSelector(QWidget* parent = nullptr);

  // Not owned. Takes the range 0..255 and drives SetValue.
  void SetValueSlider(QAbstractSlider* pSlider);

  int HueFromX(double x) const;
  int SaturationFromY(double y) const;
  double XFromHue(int hue) const;
  double YFromSaturation(int saturation) const;
  QColor CurrentColor() const;

  double MarkerX() const { return mMarkerX; }
  double MarkerY() const { return mMarkerY; }
  int Value() const { return mHsvValue; }
  QPixmap const& Field() const { return mField; }

  // Fills the field image for the current size and value.
  void RebuildField();

signals:
  void ColorChanged(QColor color);

public slots:
  void SetValue(int value);
  void SetColor(QColor color);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  int FieldWidth() const;
  int FieldHeight() const;
  bool SetMarker(double x, double y);
  void EmitColorChanged();
  void DrawMarker(QPainter& painter, double x, double y) const;
  void PickAt(QMouseEvent* event);

  double mMarkerX = 0.0;
  double mMarkerY = 0.0;
  QPixmap mField;
  int mHsvValue = 255;
  QPointer<QAbstractSlider> mValueSlider;
  int mLockCount = 0;
  int mRefWidth = -1;
  int mRefHeight = -1;
};
