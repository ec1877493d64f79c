/*
 * Replaces the message box hook with one that shows a real application-modal QMessageBox and waits
 * until it is the active modal widget. It then records the box's kind and text, takes up to three
 * canvas frames from behind it, and closes it. The destructor restores the previous hook.
 */
#include "real_boxes_over_the_canvas.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include "canvas_frame_reader.h"
#include "test_wait.h"

RealBoxesOverTheCanvas::RealBoxesOverTheCanvas(CanvasFrameReader& frames)
  : mPrevious(SetMessageBoxHook(
      [this, &frames](MessageBoxKind::Enum kind, const QString& title, const QString& text, QWidget* parent) {
        QMessageBox real(kind == MessageBoxKind::CRITICAL  ? QMessageBox::Critical
                         : kind == MessageBoxKind::WARNING ? QMessageBox::Warning
                                                           : QMessageBox::Information,
                         title, text, QMessageBox::Ok, parent);
        real.setWindowModality(Qt::ApplicationModal);
        real.show();
        EXPECT_TRUE(WaitUntil([&real] { return QApplication::activeModalWidget() == &real; }));
        mKinds.push_back(kind);
        mShown.push_back(text);
        // Reading stops at the first null frame, and that frame stays in the list.
        for (int i = 0; i < 3; ++i) {
          mBehind.push_back(frames.Next());
          if (mBehind.back().isNull())
            break;
        }
        real.close();
      }))
{
}

RealBoxesOverTheCanvas::~RealBoxesOverTheCanvas() { SetMessageBoxHook(mPrevious); }

void RealBoxesOverTheCanvas::Clear()
{
  mKinds.clear();
  mShown.clear();
  mBehind.clear();
}
