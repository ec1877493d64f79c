#pragma once

#include <functional>

#include <Qt>

class QDrag;
class QMimeData;
class QColor;
class QDropEvent;
class QObject;
class QPoint;

// Colour drags run through RunColorDrag, so a test can finish a drag without
// the platform's drag loop. The hook gets the prepared drag and returns the
// action the drop took.
using ColorDragHook = std::function<Qt::DropAction(QDrag& drag)>;

// Installs the hook (an empty function restores the real drag) and returns
// the one it replaces. GUI thread only.
ColorDragHook SetColorDragHook(ColorDragHook hook);

// Runs the drag with the copy action offered; returns when it has ended.
Qt::DropAction RunColorDrag(QDrag& drag);

// True when the drop carries a colour and comes from anywhere but
// pReceiver (a swatch never takes its own colour back).
bool TakesColorDrop(QDropEvent const* event, QObject const* pReceiver);

// True once a press at (pressX, pressY) has moved the platform's drag
// distance, counted along both axes.
bool IsPastDragDistance(int pressX, int pressY, QPoint const& now);

// Drags the colour out of pSource with the drag picture, through
// RunColorDrag.
Qt::DropAction DragColor(QObject* pSource, QColor const& color);

// The keyboard modifiers a drop is handled with; a test may hold them.
using DropModifiersHook = std::function<Qt::KeyboardModifiers()>;
DropModifiersHook SetDropModifiersHook(DropModifiersHook hook);
Qt::KeyboardModifiers DropModifiers();

// The widget of this application a drop comes from, null for another
// application. A drag run by the hook stands in for the platform's.
QObject* DropSource(QDropEvent const* event);

// The colour carried by dropped data, invalid when there is none or it does
// not convert to a colour.
QColor DroppedColor(QMimeData const* pData);
