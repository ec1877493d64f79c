#pragma once

#include <functional>

#include <QColor>

class QWidget;

// The shell's colour choices run through PickColor, so a test can answer
// them without a modal colour dialog.
using ColorPickerHook = std::function<QColor(QColor const& initial, QWidget* parent)>;

// Installs the hook (an empty function restores the colour dialog) and
// returns the one it replaces. GUI thread only.
ColorPickerHook SetColorPickerHook(ColorPickerHook hook);

// QColorDialog::getColor with the initial colour, the parent, an empty title
// and no options, or the hook's answer; invalid when cancelled.
QColor PickColor(QColor const& initial, QWidget* parent);
