#pragma once

#include <cstdint>
#include <functional>

class PainterQtInterface;

// What the image-size command needs of the main window. An empty hook is
// skipped (Scale fields then counts as on).
struct ArtworkResizerHooks
{
  // Writes the artwork as it stands to the autosave file. Called once,
  // before the first attempt, never again from a fall-back: by then the
  // artwork may be the one that failed.
  std::function<void()> mWriteAutosave;
  // The image-size dialog's "Scale fields" choice.
  std::function<bool()> mScaleFields;
  // The artwork no longer holds what its last save kept (the canvas
  // widget's "saved complete" flag goes false).
  std::function<void()> mMarkSavedIncomplete;
  // Run from the pre-loop queue once the canvas has its new size: the window
  // title (the unchanged file name with the new size and the unsaved mark),
  // then the re-render of every editable layer.
  std::function<void()> mRefreshTitle;
  std::function<void()> mRepaintEditableLayers;
};

// The image-size command: gives the canvas a new size and safe boundary with
// every layer scaled to it, through the canvas widget's new-artwork set-up
// with the layers kept (which also clears the undo history and sets 72 dpi).
// Each attempt is all or nothing: every layer's new pixels are built before
// any layer changes, so a failed attempt leaves the stack as it was. When
// memory runs out it falls back to the previous canvas, then (for a request
// larger than 800 x 600) to 800 x 600 without safe boundary, telling the
// user; when nothing fits it throws critical_error. Runs on the GUI thread
// inside a painting tick (the pre-loop queue).
class ArtworkResizer
{
public:
  ArtworkResizer(PainterQtInterface* pPainter, ArtworkResizerHooks hooks);

  // width x height pixels inside safeBoundary pixels on every side. A size
  // beyond the canvas limit counts as memory that cannot be allocated.
  // Nothing happens before the painting core exists.
  void ResizeArtwork(int width, int height, int safeBoundary);

private:
  struct Before
  {
    int canvasWidth;
    int canvasHeight;
    int safeBoundary;
  };

  // One set-up at the size; throws what failed, with the stack unchanged.
  void Attempt(Before const& before, int width, int height, int safeBoundary);
  void PostCompletion();

  PainterQtInterface* mpPainter;
  ArtworkResizerHooks mHooks;
};
