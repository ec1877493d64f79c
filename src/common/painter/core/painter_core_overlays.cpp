// The overlays of a frame, painted with a QPainter over the canvas the GL
// phase drew: the view's frame and safe boundary, the brush cursor, the
// placement buttons (through the widget), and the stroke editor's points and
// markers. A placed picture with its box, and brush-icon mode, draw here too
// once they exist.
#include "painter_core.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include "brush.h"
#include "brush_manager.h"
#include "editor.h"
#include "editor_tools_panel.h"
#include "layer_manager.h"
#include "singleton.h"
#include "statistics.h"
#include "timer.h"
#include "viewport.h"

void PainterCore::PaintOverlays(QPainter& painter)
{
  // The toolkit folds its old high-quality hint into Antialiasing.
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

  {
    Timer frame;
    mpViewport->DrawSafeBoundary(&painter);
    mStatistics->Add(TimingKey("timer_frame_viewport_draw"), frame.Elapsed());
  }

  // Not while a menu has paused the loop, nor while a modal window is up:
  // the pointer is then the window's, and the outline would only trail the
  // last moves the canvas saw (a handle drag, say) over the artwork.
  const bool modalWindowUp = mHooks.modalWindowUp && mHooks.modalWindowUp();
  if (IsPeriodicUpdateActive() && !modalWindowUp) {
    Timer cursor;
    if (RenderPoints const* pCursor = mpBrushManager->GenerateCursor()) {
      // One whole pixel per point: no smoothing spreads it.
      painter.save();
      painter.setRenderHint(QPainter::Antialiasing, false);
      QColor last;
      for (int i = 0; i < pCursor->mCount; ++i) {
        unsigned char const* c = &pCursor->mColors[static_cast<std::size_t>(i) * 4];
        const QColor color(c[0], c[1], c[2], c[3]);
        if (i == 0 || color != last) {
          painter.setPen(QPen(color, 1));
          last = color;
        }
        float const* p = &pCursor->mPoints[static_cast<std::size_t>(i) * 2];
        painter.drawPoint(static_cast<int>(p[0]), static_cast<int>(p[1]));
      }
      painter.restore();
    }
    Singleton<StatisticsBunch>::GetInstance()->Add("timer_render_cursor", cursor.Elapsed());
  }

  // Also without a placement: its controls are put away then.
  if (mHooks.drawScalableImageControls)
    mHooks.drawScalableImageControls(&painter);

  if (mHooks.updateCursor)
    mHooks.updateCursor();

  if (!mpEditor->mPath || mIsDrawingBrushIcon || !mpLayerManager->IsCurrentLayerVisible())
    return;
  EditorToolsPanel* pPanel = mpEditor->GetToolsPanel();
  if (pPanel && pPanel->IsToolBlockedOnLayer())
    return;
  if (mpEditor->GetMod() >= EditorMods::EDIT)
    mpEditor->Paint(painter);
}
