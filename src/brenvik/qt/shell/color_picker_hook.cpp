#include "color_picker_hook.h"

#include <utility>

#include <QColorDialog>

namespace {
ColorPickerHook& Hook()
{
  static ColorPickerHook hook;
  return hook;
}
}  // namespace

ColorPickerHook SetColorPickerHook(ColorPickerHook hook)
{
  return std::exchange(Hook(), std::move(hook));
}

QColor PickColor(QColor const& initial, QWidget* parent)
{
  if (Hook()) {
    // A copy: the hook may install another one while it runs.
    const ColorPickerHook hook = Hook();
    return hook(initial, parent);
  }
  return QColorDialog::getColor(initial, parent, QString());
}
