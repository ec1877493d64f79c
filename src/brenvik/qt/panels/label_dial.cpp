#include "label_dial.h"

#include <QPainter>
#include <QStyleOptionSlider>

LabelDial::LabelDial(QWidget* parent) : QDial(parent) {}

LabelDial::~LabelDial() = default;

void LabelDial::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  QStyleOptionSlider option;
  initStyleOption(&option);
  // The face keeps its light grey whatever the palette.
  option.palette.setBrush(QPalette::All, QPalette::Button, QBrush(QColor(187, 187, 187, 255)));
  style()->drawComplexControl(QStyle::CC_Dial, &option, &painter, this);
  // The text keeps the enabled look also on a disabled dial.
  style()->drawItemText(&painter, contentsRect(), Qt::AlignHCenter | Qt::AlignVCenter, option.palette, true, mLabel,
                        QPalette::Window);
}
