#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The forms give many buttons and labels fixed sizes drawn for one font; with
// the fonts another platform has, their texts would be cut. These helpers
// measure a text widget against its own font and style.
//
// Widgets with a text of their own: push, check and radio buttons, labels
// and line edits. A label showing a picture or word-wrapped text, and any
// other widget, has none here.

// The rectangle, in the widget's coordinates, that its style leaves for the
// text (a push button's icon and the gap after it taken off); null when the
// widget has no text of its own.
QRect TextRoom(QWidget const* pWidget);

// The extent of the widget's text in its font: the advance of the text as
// shown (mnemonic marks left out) by the font's line height.
QSize TextExtent(QWidget const* pWidget);

// Lets every text widget below the root (the root included) grow to show its
// whole text: its minimum and maximum sizes widen where they leave less room
// than the text takes, so fixed sizes become minimums. Widgets without a text
// keep their sizes.
void GrowToText(QWidget* pRoot);
