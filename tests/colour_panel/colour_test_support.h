#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include "color_drag.h"

// The suite draws with Fusion whatever the machine's default.
inline void PinFusion()
{
  if (QApplication::style()->objectName().compare("fusion", Qt::CaseInsensitive) != 0)
    QApplication::setStyle(QStyleFactory::create("Fusion"));
}

// While alive, colour drags end at once: the handler (when set) is given the
// drag as the platform would run it, and the count of drags is kept.
class DragDriver
{
public:
  using Handler = std::function<Qt::DropAction(QDrag&)>;

  DragDriver()
  {
    mPrevious = SetColorDragHook([this](QDrag& drag) {
      ++mDrags;
      mLastColor = drag.mimeData() ? drag.mimeData()->colorData().value<QColor>() : QColor();
      mLog.push_back("drag");
      const Qt::DropAction action = mHandler ? mHandler(drag) : Qt::IgnoreAction;
      mLog.push_back("drag ended");
      return action;
    });
  }
  ~DragDriver() { SetColorDragHook(std::move(mPrevious)); }

  DragDriver(DragDriver const&) = delete;
  DragDriver& operator=(DragDriver const&) = delete;

  Handler mHandler;
  int mDrags = 0;
  QColor mLastColor;
  std::vector<std::string> mLog;

private:
  ColorDragHook mPrevious;
};

// Delivers the drag's data to the target as the platform would: enter, then
// the drop when the enter was accepted. Returns whether the drop was taken.
inline bool DeliverDrop(QMimeData const* pData, QWidget& target, QPoint pos = QPoint(2, 2))
{
  QDragEnterEvent enter(pos, Qt::CopyAction, pData, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(pos, Qt::CopyAction, pData, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
  return drop.isAccepted();
}

inline QMimeData* ColorMime(QColor const& color)
{
  auto* pData = new QMimeData;
  pData->setColorData(color);
  return pData;
}

inline void SendMouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
  QMouseEvent event(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(&w, &event);
}

// Holds the keyboard modifiers a drop is handled with.
class DropModifiersHeld
{
public:
  explicit DropModifiersHeld(Qt::KeyboardModifiers modifiers)
  {
    mPrevious = SetDropModifiersHook([modifiers] { return modifiers; });
  }
  ~DropModifiersHeld() { SetDropModifiersHook(std::move(mPrevious)); }

  DropModifiersHeld(DropModifiersHeld const&) = delete;
  DropModifiersHeld& operator=(DropModifiersHeld const&) = delete;

private:
  DropModifiersHook mPrevious;
};
