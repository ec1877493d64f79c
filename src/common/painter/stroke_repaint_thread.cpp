#include "stroke_repaint_thread.h"

#include "editor_path.h"

StrokeRepaintThread::StrokeRepaintThread(PainterQtInterface* pPainter, QObject* pParent)
  : PaintingThread(pPainter, pParent)
{
  mName = "StrokeRepaintThread";
  // Made with the canvas widget, before the core and its viewport exist.
  mpPath = std::make_unique<EditorPath>(nullptr);
  // Logged at creation under its first name; later output uses this one.
  mMutex.mName = QStringLiteral("StrokeRepaintThreadMutex");
}

StrokeRepaintThread::~StrokeRepaintThread()
{
  // The worker may still read the stroke copy: stop it before the copy goes.
  Stop();
}
