// The overlays of a frame painted on a QImage as on the canvas widget:
// probe pixels computed by hand from the view's geometry.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "blocking_tools_panel.h"
#include "brush.h"
#include "brush_manager.h"
#include "brush_simple.h"
#include "editor.h"
#include "editor_tools_panel.h"
#include "headless_core.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
const QRgb kGround = qRgb(1, 2, 3);

// A brush whose cursor is a fixed list of points.
class CursorBrush : public Brush
{
public:
  CursorBrush(Mouse const* pMouse, Viewport* pViewport) : Brush(pMouse, pViewport) {}
  void Add(float x, float y, QRgb c)
  {
    mCursorPoints.mPoints.insert(mCursorPoints.mPoints.end(), {x, y});
    mCursorPoints.mColors.insert(mCursorPoints.mColors.end(),
                                 {static_cast<unsigned char>(qRed(c)), static_cast<unsigned char>(qGreen(c)),
                                  static_cast<unsigned char>(qBlue(c)), 255});
    ++mCursorPoints.mCount;
  }
  RenderPoints* GenerateCursor() override { return &mCursorPoints; }
};

class Overlays : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mCore.BuildSettled());
    mCore->GetViewport()->SetSafeBoundaryVisible(false);
  }
  void TearDown() override
  {
    // The manager must not keep the test's brush past it.
    mCore->GetBrushManager()->AddBrush(BrushId::SIMPLE, mCore->GetBrushSimple());
    mCore->GetEditor()->SetToolsPanel(nullptr);
  }

  QImage Paint()
  {
    QImage image(1024, 768, QImage::Format_ARGB32_Premultiplied);
    image.fill(kGround);
    QPainter painter(&image);
    mCore->PaintOverlays(painter);
    return image;
  }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
};

// Canvas 940 x 740 with a 70-pixel border at widget offset (42, 14), scale
// 1: the border bands cover x 42..981 and y 14..753 outside the safe box,
// whose outline runs from (112, 84) to (911, 683).
TEST_F(Overlays, BordersAreCoveredAndTheSafeBoxIsLeftOpen)
{
  const ColorAucPremul bg = mCore->GetViewport()->GetBackgroundColor();
  const QRgb band = qRgb(bg.R, bg.G, bg.B);
  const QImage image = Paint();
  struct Probe
  {
    int x, y;
    QRgb expected;
  };
  for (Probe const p : {Probe{42, 14, band}, Probe{500, 50, band}, Probe{60, 400, band}, Probe{981, 753, band},
                        Probe{950, 400, band}, Probe{10, 20, kGround}, Probe{41, 400, kGround},
                        Probe{500, 400, kGround}, Probe{1000, 760, kGround}, Probe{500, 755, kGround}})
    EXPECT_EQ(p.expected, image.pixel(p.x, p.y)) << p.x << "," << p.y;
}

// One whole pixel per cursor point at its truncated position, only while
// the loop's timer runs.
TEST_F(Overlays, BrushCursorIsOnePixelPerPointWhileTheLoopRuns)
{
  PainterCore& core = *mCore;
  CursorBrush brush(&core.mMouse, core.GetViewport());
  brush.Add(500.7f, 400.2f, qRgb(255, 0, 0));
  brush.Add(501.0f, 400.9f, qRgb(0, 255, 0));
  brush.Add(503.5f, 402.5f, qRgb(0, 0, 255));
  core.GetBrushManager()->AddBrush(BrushId::SIMPLE, &brush);
  core.GetBrushManager()->SelectBrush(BrushId::SIMPLE);

  core.StopPeriodicUpdate();
  const QImage paused = Paint();
  core.StartPeriodicUpdate();
  const QImage running = Paint();
  core.StopPeriodicUpdate();

  EXPECT_EQ(kGround, paused.pixel(500, 400));
  EXPECT_EQ(qRgb(255, 0, 0), running.pixel(500, 400));
  EXPECT_EQ(qRgb(0, 255, 0), running.pixel(501, 400));
  EXPECT_EQ(qRgb(0, 0, 255), running.pixel(503, 402));
  int differing = 0;
  for (int y = 0; y < running.height(); ++y)
    for (int x = 0; x < running.width(); ++x)
      differing += running.pixel(x, y) != paused.pixel(x, y) ? 1 : 0;
  EXPECT_EQ(3, differing);

  // A hidden cursor draws nothing.
  core.GetBrushManager()->mShowCursor = false;
  core.StartPeriodicUpdate();
  EXPECT_EQ(kGround, Paint().pixel(500, 400));
  core.StopPeriodicUpdate();
}

// The stroke editor draws its points in the editing modes only, and not
// while the tools panel reports the tool blocked on the layer.
TEST_F(Overlays, StrokeEditorDrawsInEditingModesUnlessTheToolIsBlocked)
{
  PainterCore& core = *mCore;
  LayerEditable* pLayer = core.GetLayerManager()->AddNewEditableLayer();
  EditorPath* pPath = pLayer->GetEditorPath();
  for (int i = 0; i < 5; ++i) {
    EditorPoint p{};
    p.x = 300.0f + 40.0f * static_cast<float>(i);
    p.y = 300.0f;
    p.is_snap = 1;
    pPath->mPoints.push_back(p);
  }
  pPath->RebuildCurve();
  core.GetEditor()->SetPath(pPath, pLayer->GetStrokeBoxEditor(), pLayer->GetStartStateBoxEditor());
  BlockingPanel panel;
  core.GetEditor()->SetToolsPanel(&panel);
  const QImage plain = [&] {
    core.GetEditor()->SetMod(EditorMods::IDLE);
    return Paint();
  }();

  struct Case
  {
    int mode;
    bool blocked;
    bool drawn;
  };
  for (Case const c : {Case{EditorMods::PAINT, false, false}, Case{EditorMods::IDLE, false, false},
                       Case{EditorMods::EDIT, false, true}, Case{EditorMods::SOFT_SELECTION, false, true},
                       Case{EditorMods::EDIT, true, false}}) {
    core.GetEditor()->SetMod(c.mode);
    panel.mBlocked = c.blocked;
    const QImage image = Paint();
    // The first point at canvas (300, 300) is widget (342, 314).
    bool changedNearPoint = false;
    for (int y = 306; y <= 322; ++y)
      for (int x = 334; x <= 350; ++x)
        changedNearPoint = changedNearPoint || image.pixel(x, y) != plain.pixel(x, y);
    EXPECT_EQ(c.drawn, changedNearPoint) << c.mode << " " << c.blocked;
  }
}
} // namespace
