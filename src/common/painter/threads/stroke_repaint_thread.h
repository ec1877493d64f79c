#pragma once

#include <functional>
#include <map>
#include <memory>

#include "bounding_box.h"
#include "coord2d.h"
#include "painting_thread.h"

class BrushFlame;
class EditorPath;
class ImageOneFrame;
class LayerBitmap;
class Palette;
class SvgWriter;
struct Mouse;

// The one background thread of the program: it paints editable strokes again
// from their stored input, on a copy of the stroke.
//
// The worker never touches the GUI thread's brush, chain, palette, hit buffer
// or pointer state. It paints with tools of its own (RepaintTools), set up at
// the start of each pass from the stroke's paint parameters and from a
// snapshot of the live palette, view offset and tablet mapping that each
// request takes on the GUI thread. The GUI thread may therefore go on editing
// the stroke and the brush settings (same-stroke undo, panels, tablet) while
// a pass runs; its edits reach the thread only through the next request.
class StrokeRepaintThread : public PaintingThread
{
  Q_OBJECT

public:
  // Sets a brush's driven parameters for a tablet pressure; taken from the
  // tablet controller at each request.
  using PressureApplier = std::function<void(BrushFlame&, float)>;

  StrokeRepaintThread(PainterQtInterface* pPainter, QObject* pParent = nullptr);
  ~StrokeRepaintThread() override;

  // The entry the canvas side uses. A stroke without points clears and
  // recomposes the layer at once on the calling thread; otherwise the stroke
  // and the request's snapshot are copied and a repaint requested.
  void RepaintPath(bool highQuality, EditorPath* pPath, int layerId, bool doCreateActionAfterRepaint);
  bool CanRestartByStartCall() override { return mHighQuality; }
  // Whether the pass that runs or is about to run writes an SVG file.
  bool IsExportingSvg();

  // The stroke the next pass replays; requests copy into it.
  std::unique_ptr<EditorPath> mpPath;
  // Made by the canvas side: the tablet mapping of the moment. Empty means
  // no tablet, and pressure changes nothing.
  std::function<PressureApplier()> mMakePressureApplier;
  // A seam for tests: runs on the worker before each point check, with the
  // step index and the pass's quality.
  std::function<void(int step, bool highQuality)> mStepHook;

  // The preview's iteration count for a stroke of n points, in single
  // precision: 100 - 99 (n - 1) / 99, truncated, within 1 to 100.
  static int PreviewIterations(int n);

protected:
  void run() override;
  void TakeHeldBackRequest(int layerId) override;
  void DropHeldBackRequests() override;

private:
  struct RepaintTools;
  struct Request;

  // One pass, its end-of-pass section included; returns whether the loop
  // ends.
  bool RunPass();
  std::unique_ptr<Request> TakeSnapshot();
  // Paints the stroke copy into the layer; returns whether it was cut short.
  bool PaintPass(EditorPath& stroke, Request& request, bool hq, int layerId, LayerBitmap* pLayer, bool svg);

  std::unique_ptr<RepaintTools> mpTools;
  // The snapshot of the newest request; guarded by mMutex.
  std::unique_ptr<Request> mpRequest;
  // The snapshot the running pass uses; the worker's own.
  std::unique_ptr<Request> mpPassRequest;
  // The stroke and snapshot of each request held back for another layer,
  // by layer id; guarded by mMutex.
  struct HeldBack
  {
    std::unique_ptr<EditorPath> path;
    std::unique_ptr<Request> request;
  };
  std::map<int, HeldBack> mHeldBack;
  // Whether the pass that runs writes an SVG file; guarded by mMutex.
  bool mPassExportsSvg = false;
};
