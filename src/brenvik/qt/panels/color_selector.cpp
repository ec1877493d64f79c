/*
 * A hue and saturation field at one HSV value is drawn once into a cached pixmap, which is rebuilt
 * when the size or the value changes. The marker is kept in field pixels, and the colour is worked
 * out from it and the value rather than stored. Mouse picks move the marker and emit ColorChanged;
 * SetColor moves it silently, with mLockCount muting the emit from the value change it causes. On
 * resize the marker is scaled by the ratio of the new field size to the recorded one.
 */
#include "color_selector.h"

#include <algorithm>
#include <cmath>

#include <QAbstractSlider>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "bounding_box.h"
#include "qt_helpers.h"

namespace {
// Nearest integer, halves away from zero, in single precision.
int RoundF(float v) { return static_cast<int>(std::lround(v)); }
}  // namespace

ColorSelector::ColorSelector(QWidget* parent) : QFrame(parent, Qt::WindowFlags())
{
  if (minimumWidth() == 0)
    setMinimumWidth(1);
  if (minimumHeight() == 0)
    setMinimumHeight(1);
  RebuildField();
}

int ColorSelector::FieldWidth() const { return contentsRect().width(); }
int ColorSelector::FieldHeight() const { return contentsRect().height(); }

int ColorSelector::HueFromX(double x) const
{
  const int w = FieldWidth();
  // A field one pixel wide or less has no span to divide by and reads as hue 0.
  if (w - 1 < 1)
    return 0;
  // With a field 101 wide, x = 50 gives 50 * 359 / 100 = 179.5, rounded to 180; the last column
  // gives 359.
  return RoundF(static_cast<float>(x) * 359.0f / static_cast<float>(w - 1));
}

int ColorSelector::SaturationFromY(double y) const
{
  const int h = FieldHeight();
  if (h - 1 < 1)
    return 0;
  // Rows run from full saturation at the top to none at the bottom: with 256 rows, y = 0 gives 255
  // and y = 255 gives 0.
  return 255 - RoundF(static_cast<float>(y) * 255.0f / static_cast<float>(h - 1));
}

double ColorSelector::XFromHue(int hue) const
{
  return static_cast<float>(hue) * static_cast<float>(FieldWidth() - 1) / 359.0f;
}

double ColorSelector::YFromSaturation(int saturation) const
{
  return static_cast<float>(255 - saturation) * static_cast<float>(FieldHeight() - 1) / 255.0f;
}

QColor ColorSelector::CurrentColor() const
{
  return QColor::fromHsv(HueFromX(mMarkerX), SaturationFromY(mMarkerY), mHsvValue, 255);
}

void ColorSelector::SetValueSlider(QAbstractSlider* pSlider)
{
  mValueSlider = pSlider;
  if (!pSlider)
    return;
  pSlider->setRange(0, 255);
  connect(pSlider, &QAbstractSlider::valueChanged, this, &ColorSelector::SetValue, Qt::UniqueConnection);
  pSlider->setValue(mHsvValue);
}

void ColorSelector::RebuildField()
{
  const int w = FieldWidth();
  const int h = FieldHeight();
  QImage image(w, h, QImage::Format_RGB32);
  // An empty contents area gives a null image; the old field then stays and nothing repaints.
  if (image.isNull())
    return;
  // Hue per column and saturation per row, worked out once.
  std::vector<int> hues(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x)
    hues[static_cast<std::size_t>(x)] = HueFromX(x);
  for (int y = 0; y < h; ++y) {
    const int saturation = SaturationFromY(y);
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x)
      line[x] = QColor::fromHsv(hues[static_cast<std::size_t>(x)], saturation, mHsvValue, 255).rgb();
  }
  mField = QPixmap::fromImage(image);
  update();
}

void ColorSelector::DrawMarker(QPainter& painter, double x, double y) const
{
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  const QColor current = CurrentColor();
  // The pen contrasts with the picked colour: yellow sums to 510 and gets black, pure red sums to
  // 255 and gets white.
  const bool light = current.red() + current.green() + current.blue() > 383;
  painter.save();
  painter.setPen(QPen(light ? Qt::black : Qt::white, 1, Qt::SolidLine));
  // The centre pixel stays free.
  painter.drawLine(cx, cy + 3, cx, cy + 1);
  painter.drawLine(cx, cy - 1, cx, cy - 3);
  painter.drawLine(cx + 3, cy, cx + 1, cy);
  painter.drawLine(cx - 1, cy, cx - 3, cy);
  painter.restore();
}

void ColorSelector::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  drawFrame(&painter);
  const QRect contents = contentsRect();
  if (isEnabled()) {
    painter.drawPixmap(contents.topLeft(), mField);
    DrawMarker(painter, contents.left() + mMarkerX, contents.top() + mMarkerY);
  } else {
    QIcon(mField).paint(&painter, contents, Qt::AlignLeft | Qt::AlignTop, QIcon::Disabled);
  }
}

bool ColorSelector::SetMarker(double x, double y)
{
  const QPointF clamped = ClampToBox(QPointF(x, y), BoundingBox<int>(0, 0, FieldWidth() - 1, FieldHeight() - 1));
  // An unchanged position reports false, so callers emit nothing for it.
  if (std::abs(clamped.x() - mMarkerX) <= 1e-12 && std::abs(clamped.y() - mMarkerY) <= 1e-12)
    return false;
  mMarkerX = clamped.x();
  mMarkerY = clamped.y();
  // The first placement records the field size that resizeEvent scales the marker against.
  if (mRefWidth < 1 || mRefHeight < 1) {
    mRefWidth = FieldWidth();
    mRefHeight = FieldHeight();
  }
  return true;
}

void ColorSelector::EmitColorChanged()
{
  const int h = HueFromX(mMarkerX);
  const int s = SaturationFromY(mMarkerY);
  if (h >= 0 && h <= 359 && s >= 0 && s <= 255)
    emit ColorChanged(QColor::fromHsv(h, s, mHsvValue, 255));
}

void ColorSelector::PickAt(QMouseEvent* event)
{
  // Event positions are widget coordinates; subtracting the contents origin puts them in field
  // pixels inside the frame.
  const QPoint p = event->pos() - contentsRect().topLeft();
  // Nothing is emitted while SetColor holds the lock.
  if (SetMarker(p.x(), p.y()) && mLockCount == 0)
    EmitColorChanged();
  update();
}

void ColorSelector::mousePressEvent(QMouseEvent* event)
{
  if (event->button() == Qt::LeftButton)
    PickAt(event);
  else
    QFrame::mousePressEvent(event);
}

void ColorSelector::mouseMoveEvent(QMouseEvent* event)
{
  if (event->buttons() & Qt::LeftButton)
    PickAt(event);
  else
    QFrame::mouseMoveEvent(event);
}

void ColorSelector::SetValue(int value)
{
  value = std::clamp(value, 0, 255);
  if (value == mHsvValue)
    return;
  mHsvValue = value;
  RebuildField();
  if (mLockCount == 0)
    EmitColorChanged();
}

void ColorSelector::SetColor(QColor color)
{
  if (!color.isValid() || SameColor(CurrentColor(), color))
    return;
  int hue = 0;
  int saturation = 0;
  int value = 0;
  color.getHsv(&hue, &saturation, &value);
  // Qt gives hue -1 for a grey; the clamp turns that into hue 0.
  hue = std::clamp(hue, 0, 360);
  saturation = std::clamp(saturation, 0, 255);
  value = std::clamp(value, 0, 255);
  // Raised so that SetValue rebuilds the field without emitting; the slider's own valueChanged
  // comes back into SetValue, finds the value equal and stops.
  ++mLockCount;
  if (value != mHsvValue) {
    SetValue(value);
    if (mValueSlider)
      mValueSlider->setValue(value);
  }
  --mLockCount;
  // No emit follows: setting the colour only shows it.
  SetMarker(XFromHue(hue), YFromSaturation(saturation));
  update();
}

void ColorSelector::resizeEvent(QResizeEvent* event)
{
  QFrame::resizeEvent(event);
  const int w = FieldWidth();
  const int h = FieldHeight();
  // Before any marker is placed the recorded size is -1 and the factor stays 1; shrinking a field
  // from 200 to 100 wide moves a marker at x = 80 to 40.
  const double fx = mRefWidth < 1 ? 1.0 : static_cast<double>(w) / mRefWidth;
  const double fy = mRefHeight < 1 ? 1.0 : static_cast<double>(h) / mRefHeight;
  mMarkerX *= fx;
  mMarkerY *= fy;
  mRefWidth = w;
  mRefHeight = h;
  RebuildField();
}
