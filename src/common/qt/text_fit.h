#pragma once

class QWidget;

// The forms give many buttons and labels fixed sizes drawn for one font; with
// the fonts another platform has, their texts would be cut.
//
// Lets every text widget below the root (the root included) grow to show its
// whole text in its own font and style: its minimum and maximum sizes widen
// where they leave less room than the text takes, so fixed sizes become
// minimums. Text widgets are push, check and radio buttons, labels with
// plain unwrapped text, and line edits (not those of spin and combo boxes).
// Widgets without a text keep their sizes.
void GrowToText(QWidget* pRoot);
