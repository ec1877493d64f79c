// Pointer recording and replay: the pointer state of every tick with the
// canvas size and view at the start, written to a text file, and fed back
// tick by tick as live input would be.
#include "painter_core.h"

#include <new>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTimer>

#include "canvas.h"
#include "canvas_limits.h"
#include "image.h"
#include "mouse_recorder.h"
#include "user_report.h"
#include "viewport.h"

void PainterCore::RecordMouse(QString const& fileName)
{
  AddMainLoopEvent([this, fileName] { RecordMouse_Process(fileName); }, true);
}

void PainterCore::ReplayMouse(QString const& fileName)
{
  AddPreLoopEvent([this, fileName] { ReplayMouse_Process(fileName); }, true);
}

void PainterCore::RecordMouse_Process(QString const& fileName)
{
  MouseRecorder& recorder = *mpMouseRecorder;
  if (recorder.mState == MouseRecorder::IDLE) {
    recorder.mViewScale = mpViewport->GetScale();
    recorder.mViewOffsetX = mpViewport->GetOffset().x;
    recorder.mViewOffsetY = mpViewport->GetOffset().y;
    recorder.mCanvasWidth = mpCanvas->GetWidth();
    recorder.mCanvasHeight = mpCanvas->GetHeight();
    recorder.mSamples.clear();
    recorder.mState = MouseRecorder::RECORDING;
    return;
  }
  recorder.mState = MouseRecorder::IDLE;
  QString error;
  if (!recorder.SaveMouseRecording(fileName.toUtf8().toStdString(), &error))
    UserReport::Error(PainterCore::tr("Unable to write the pointer recording '%1'.\n\nError: %2")
                        .arg(QDir::current().absoluteFilePath(fileName), error));
}

void PainterCore::ReplayMouse_Process(QString const& fileName)
{
  MouseRecorder& recorder = *mpMouseRecorder;
  // A recording in progress is dropped unwritten.
  if (recorder.IsRecording())
    recorder.mState = MouseRecorder::IDLE;
  QString error;
  if (!recorder.LoadMouseRecording(fileName.toUtf8().toStdString(), &error)) {
    // Nothing replays; the finished signal still tells a waiting caller.
    UserReport::Error(PainterCore::tr("Unable to replay the pointer recording '%1'.\n\nError: %2")
                        .arg(QDir::current().absoluteFilePath(fileName), error));
    recorder.mState = MouseRecorder::IDLE;
    mReplayFinished = true;
    emit ReplayMouseFinished();
    return;
  }
  if (mMainLoopTimer)
    mMainLoopTimer->stop();
  if (recorder.mCanvasWidth != mpCanvas->GetWidth() || recorder.mCanvasHeight != mpCanvas->GetHeight()) {
    try {
      // A canvas that cannot be had is found before the open artwork is
      // touched.
      if (!IsCanvasSizeAllowed(recorder.mCanvasWidth, recorder.mCanvasHeight))
        throw std::bad_alloc();
      {
        const Image probe(recorder.mCanvasWidth, recorder.mCanvasHeight);
      }
      SetupNewArtwork(recorder.mCanvasWidth, recorder.mCanvasHeight, [] {}, false);
    } catch (std::exception const& e) {
      // Nothing replays; the painting goes on with the timer.
      UserReport::Error(PainterCore::tr("Unable to replay the pointer recording '%1'.\n\nError: %2")
                          .arg(QDir::current().absoluteFilePath(fileName), ExceptionText(e)));
      recorder.mState = MouseRecorder::IDLE;
      recorder.mSamples.clear();
      if (mMainLoopTimer)
        mMainLoopTimer->start();
      mReplayFinished = true;
      emit ReplayMouseFinished();
      return;
    }
  }
  mpViewport->SetScaleAndOffset(mpViewport->GetScale(),
                                Coord2d<float>(recorder.mViewOffsetX, recorder.mViewOffsetY));
  mpViewport->SetScale(recorder.mViewScale);
  recorder.mState = MouseRecorder::REPLAYING;
  recorder.mReplayIndex = 0;
  mReplayStarted = true;
  mReplayFinished = false;
  mReplayStartTime = QDateTime::currentMSecsSinceEpoch();
  // The timer is off: the rest of the replay runs in the next paint event.
  if (mHooks.requestRepaint)
    mHooks.requestRepaint();
}
