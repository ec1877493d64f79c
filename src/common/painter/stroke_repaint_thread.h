#pragma once

#include <memory>

#include "painting_thread.h"

class EditorPath;

// The one background thread of the program: it paints editable strokes again
// from their stored input, on a copy of the stroke.
class StrokeRepaintThread : public PaintingThread
{
  Q_OBJECT

public:
  StrokeRepaintThread(PainterQtInterface* pPainter, QObject* pParent = nullptr);
  ~StrokeRepaintThread() override;

  // The stroke the next pass replays; requests copy into it.
  std::unique_ptr<EditorPath> mpPath;
};
