/*
 * Colour drags and drops share a few helpers kept in function-local statics: a replaceable drag
 * hook, the drag that hook is running, and a replaceable modifiers hook. DragColor packs the
 * colour into mime data and hands the drag to RunColorDrag, which either calls the hook or runs
 * QDrag::exec with the copy action. While a hook runs, DropSource answers with that drag's source
 * when the drop event names none.
 */
#include "color_drag.h"

#include <cstdlib>
#include <utility>

#include <QApplication>
#include <QColor>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>

#include "app_resources.h"

namespace {
ColorDragHook& DragHook()
{
  static ColorDragHook hook;
  return hook;
}

// The drag the hook is running, so that its drops know their source.
QDrag*& HookedDrag()
{
  static QDrag* drag = nullptr;
  return drag;
}

DropModifiersHook& ModifiersHook()
{
  static DropModifiersHook hook;
  return hook;
}
}  // namespace

ColorDragHook SetColorDragHook(ColorDragHook hook)
{
  // The old hook comes back to the caller, so a test can put it back when it is done.
  return std::exchange(DragHook(), std::move(hook));
}

Qt::DropAction RunColorDrag(QDrag& drag)
{
  if (DragHook()) {
    // A copy: the hook may install another one while it runs.
    const ColorDragHook hook = DragHook();
    // The previous hooked drag is kept and restored afterwards, so a drag started inside the hook
    // does not lose the outer one.
    QDrag* const previous = std::exchange(HookedDrag(), &drag);
    const Qt::DropAction action = hook(drag);
    HookedDrag() = previous;
    return action;
  }
  return drag.exec(Qt::CopyAction);
}

bool TakesColorDrop(QDropEvent const* event, QObject const* pReceiver)
{
  return event->mimeData() && event->mimeData()->hasColor() && DropSource(event) != pReceiver;
}

bool IsPastDragDistance(int pressX, int pressY, QPoint const& now)
{
  // The distance is summed over both axes: a press at (10, 10) and a move to (13, 12) give 3 + 2 =
  // 5.
  return std::abs(now.x() - pressX) + std::abs(now.y() - pressY) >= QApplication::startDragDistance();
}

Qt::DropAction DragColor(QObject* pSource, QColor const& color)
{
  InitAppResources(); // the drag picture
  auto* pData = new QMimeData;
  pData->setColorData(color);
  auto* pDrag = new QDrag(pSource);
  pDrag->setMimeData(pData);
  pDrag->setPixmap(QPixmap(QStringLiteral(":/images/drag.png")));
  const Qt::DropAction action = RunColorDrag(*pDrag);
  pDrag->deleteLater();
  return action;
}

DropModifiersHook SetDropModifiersHook(DropModifiersHook hook)
{
  return std::exchange(ModifiersHook(), std::move(hook));
}

Qt::KeyboardModifiers DropModifiers()
{
  if (ModifiersHook())
    return ModifiersHook()();
  return QGuiApplication::keyboardModifiers();
}

QColor DroppedColor(QMimeData const* pData)
{
  if (!pData || !pData->hasColor())
    return QColor();
  const QVariant data = pData->colorData();
  if (data.userType() == QMetaType::QColor)
    return data.value<QColor>();
  // Anything else is converted; what does not convert stays invalid.
  QVariant converted = data;
  if (converted.canConvert<QColor>() && converted.convert(QMetaType::QColor))
    return converted.value<QColor>();
  return QColor();
}

QObject* DropSource(QDropEvent const* event)
{
  if (QObject* source = event->source())
    return source;
  // A drop delivered by the hook may carry no source; the hooked drag's source stands in, and null
  // remains when no hooked drag runs.
  return HookedDrag() ? HookedDrag()->source() : nullptr;
}
