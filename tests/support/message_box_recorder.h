#pragma once

#include <utility>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "message_boxes.h"

// While alive, message boxes are recorded instead of shown, so code that
// reports to the user can run under the offscreen platform without blocking.
class MessageBoxRecorder
{
public:
  struct Box
  {
    MessageBoxKind::Enum kind;
    QString title;
    QString text;
    QPointer<QWidget> parent;
  };

  MessageBoxRecorder()
  {
    mPrevious = SetMessageBoxHook([this](MessageBoxKind::Enum kind, const QString& title, const QString& text,
                                         QWidget* parent) { mBoxes.push_back({kind, title, text, parent}); });
  }
  ~MessageBoxRecorder() { SetMessageBoxHook(std::move(mPrevious)); }

  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  const std::vector<Box>& Boxes() const { return mBoxes; }
  void Clear() { mBoxes.clear(); }

private:
  std::vector<Box> mBoxes;
  MessageBoxHook mPrevious;
};
