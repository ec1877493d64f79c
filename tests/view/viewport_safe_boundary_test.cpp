/*
 * Checks how the Viewport loads its safe-boundary settings (visibility, colour, opacity) and how
 * DrawSafeBoundary paints them as bands around the canvas plus a fixed outline of the safe box, in
 * widget coordinates that follow scale and offset. Each test builds a rig, writes keys with Store,
 * then calls LoadSafeBoundarySettings or LoadSettings so the Viewport reads them, and calls Fit
 * before drawing so scale and offset are set. DrawOverlay paints only the overlay, so every probed
 * pixel is band colour, outline grey or untouched transparency.
 */
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "settings.h"
#include "view_rig.h"

namespace
{
// A fresh Settings object per write; the Viewport sees the value only at its next Load call, which
// is why every Store here is followed by one.
void Store(QString const& key, QVariant const& value)
{
  Settings settings;
  settings.setValue(key, value);
}

// Draws the overlay on a transparent image of the widget's size.
QImage DrawOverlay(Viewport& v, int width, int height)
{
  // Filling with transparency makes every pixel the overlay leaves alone compare equal to kClear.
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  v.DrawSafeBoundary(&painter);
  // Ending the painter finishes its drawing on the image before the image is returned.
  painter.end();
  return image;
}

const QRgb kClear = qRgba(0, 0, 0, 0);
// The tests expect the outline in this opaque grey whatever colour, opacity or visibility is set.
const QRgb kOutline = qRgba(180, 180, 180, 255);
} // namespace

TEST(SafeBoundarySettings, DefaultsWhenNothingIsStored)
{
  auto rig = DefaultArtwork(1000, 700);
  EXPECT_TRUE(rig->v().IsSafeBoundaryVisible());
  const QColor c = rig->v().GetSafeBoundaryColor();
  EXPECT_EQ(c.red(), 0x66);
  EXPECT_EQ(c.green(), 0x66);
  EXPECT_EQ(c.blue(), 0x66);
  // Opacity 20: alpha 0.8.
  EXPECT_EQ(c.alpha(), 204);
}

TEST(SafeBoundarySettings, OpacityIsTheOverlaysTransparency)
{
  // Opacity is a QVariant so numbers, out-of-range values and text go through the same load. Alpha
  // is 255 * (1 - opacity / 100): 50 gives 127.5, which lands on 128. -50 and 150 clamp to 255 and
  // 0, and text that is no number gives the default 20, so 204.
  struct Case
  {
    QVariant opacity;
    int alpha;
  } const cases[] = {{0, 255}, {100, 0}, {50, 128}, {20, 204}, {-50, 255}, {150, 0}, {QString("abc"), 204}};
  auto rig = DefaultArtwork(1000, 700);
  for (Case const& c : cases) {
    // Every case rewrites the same key and reloads, so each case sees only its own value.
    Store("safe_boundary/opacity", c.opacity);
    rig->v().LoadSafeBoundarySettings();
    EXPECT_EQ(rig->v().GetSafeBoundaryColor().alpha(), c.alpha) << c.opacity.toString().toStdString();
  }
}

TEST(SafeBoundarySettings, ColourAndVisibility)
{
  auto rig = DefaultArtwork(1000, 700);
  std::vector<bool> told;
  // With true the callback hears the current state at once, which is the first true in told; the
  // load below adds false, the repeated false adds nothing, and the final true adds true.
  rig->v().AddSafeBoundaryVisibleCallback([&told](bool visible) { told.push_back(visible); }, true);
  Store("safe_boundary/color", "#123456");
  Store("safe_boundary/visible", "0");
  rig->v().LoadSettings();
  EXPECT_EQ(rig->v().GetSafeBoundaryColor().rgb(), qRgb(0x12, 0x34, 0x56));
  EXPECT_FALSE(rig->v().IsSafeBoundaryVisible());
  // A name that is no colour falls back to the built-in grey.
  Store("safe_boundary/color", "not a colour");
  rig->v().LoadSafeBoundarySettings();
  EXPECT_EQ(rig->v().GetSafeBoundaryColor().rgb(), qRgb(0x66, 0x66, 0x66));
  // Listeners hear changes only.
  rig->v().SetSafeBoundaryVisible(false);
  rig->v().SetSafeBoundaryVisible(true);
  EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

TEST(SafeBoundarySettings, ToggleRendersTheViewAgain)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  Image& view = *rig->v().GetViewImage();
  // Clearing the view's damage first means the region checked below comes from the toggle alone.
  view.mChanged = false;
  view.mChangedRegion = BoundingBox<int>();
  rig->v().SetSafeBoundaryVisible(false);
  rig->v().Update();
  // The whole 1000 x 700 widget, with inclusive maxima 999 and 699.
  EXPECT_EQ(view.mChangedRegion, BoundingBox<int>(0, 0, 999, 699));
}

// The default artwork at 1.0 with offset (30, -20): canvas corners (30, -20)
// and (969, 719), bands to row 50, from row 649, to column 100 and from
// column 899, the safe box outlined from (100, 50) to (899, 649).
TEST(SafeBoundaryOverlay, BandsAndOutlineOfTheDefaultArtwork)
{
  auto rig = DefaultArtwork(1000, 700);
  // Opacity 0 gives alpha 255, so band pixels read back as exact red without blending.
  Store("safe_boundary/opacity", 0);
  Store("safe_boundary/color", "#ff0000");
  rig->v().LoadSafeBoundarySettings();
  rig->Fit();
  const QImage image = DrawOverlay(rig->v(), 1000, 700);
  const QRgb band = qRgba(255, 0, 0, 255);
  struct Probe
  {
    int x, y;
    QRgb colour;
  } const probes[] = {
    {30, 0, band},       {29, 0, kClear},     {969, 0, band},     {970, 0, kClear},    {50, 50, band},
    {500, 49, band},     {500, 50, kOutline}, {100, 50, kOutline}, {899, 50, kOutline}, {500, 51, kClear},
    {99, 300, band},     {30, 300, band},     {100, 300, kOutline}, {101, 300, kClear}, {898, 300, kClear},
    {899, 300, kOutline}, {900, 300, band},   {969, 300, band},   {500, 648, kClear},  {500, 649, kOutline},
    {500, 650, band},    {500, 699, band},    {950, 699, band},   {29, 699, kClear},
  };
  // Column 50 lies in the left band (below 100). Row 50 and column 100 carry the outline on top of
  // the band. Pixels inside the box, such as (101, 300), stay clear.
  for (Probe const& p : probes)
    EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;

  // Hidden: the same bands in the opaque background grey; the outline stays.
  rig->v().SetSafeBoundaryVisible(false);
  const QImage hidden = DrawOverlay(rig->v(), 1000, 700);
  EXPECT_EQ(hidden.pixel(30, 0), qRgba(110, 110, 110, 255));
  EXPECT_EQ(hidden.pixel(900, 300), qRgba(110, 110, 110, 255));
  EXPECT_EQ(hidden.pixel(500, 50), kOutline);
  // The safe box's interior stays clear when hidden as well.
  EXPECT_EQ(hidden.pixel(500, 300), kClear);
}

TEST(SafeBoundaryOverlay, TranslucentBandsUseTheOverlayAlpha)
{
  auto rig = DefaultArtwork(1000, 700);
  rig->Fit();
  const QImage image = DrawOverlay(rig->v(), 1000, 700);
  EXPECT_EQ(qAlpha(image.pixel(30, 0)), 204);
  // Default opacity 20 gives alpha 204; the tolerance of 1 absorbs rounding in the painted grey.
  EXPECT_NEAR(qRed(image.pixel(30, 0)), 0x66, 1);
}

TEST(SafeBoundaryOverlay, WithoutBorderTheBandsAreOnePixelAlongTheEdges)
{
  // 300 x 200 without border in 1000 x 700: centred at (350, 250).
  ViewRig rig(300, 200, 0, 1000, 700);
  // Border 0: (1000 - 300) / 2 = 350 and (700 - 200) / 2 = 250.
  Store("safe_boundary/opacity", 0);
  Store("safe_boundary/color", "#0000ff");
  rig.v().LoadSafeBoundarySettings();
  rig.Fit();
  const QImage image = DrawOverlay(rig.v(), 1000, 700);
  // Canvas from (350, 250) to (649, 449): each band is that one edge row or
  // column, and the outline lies on the same pixels.
  EXPECT_EQ(image.pixel(400, 250), kOutline);
  EXPECT_EQ(image.pixel(400, 249), kClear);
  EXPECT_EQ(image.pixel(400, 251), kClear);
  EXPECT_EQ(image.pixel(400, 449), kOutline);
  EXPECT_EQ(image.pixel(400, 448), kClear);
  EXPECT_EQ(image.pixel(350, 300), kOutline);
  EXPECT_EQ(image.pixel(349, 300), kClear);
  EXPECT_EQ(image.pixel(351, 300), kClear);
  EXPECT_EQ(image.pixel(649, 300), kOutline);
  EXPECT_EQ(image.pixel(648, 300), kClear);
  EXPECT_EQ(image.pixel(650, 300), kClear);
}

TEST(SafeBoundaryOverlay, FollowsScaleAndOffset)
{
  // At 0.5 the 70-pixel border is 35 widget pixels wide.
  auto rig = DefaultArtwork(1000, 700);
  Store("safe_boundary/opacity", 0);
  Store("safe_boundary/color", "#00ff00");
  rig->v().LoadSafeBoundarySettings();
  rig->Fit();
  // Scale vector position 6 is asserted below to be 0.5; Update applies it.
  rig->v().SetScaleVectorPos(6);
  rig->v().Update();
  ASSERT_EQ(rig->v().GetScale(), 0.5f);
  // Offset (530, 330): X0 = 265, Y0 = 165, X1 = int(939 * 0.5 + 265) = 734,
  // Y1 = int(739 * 0.5 + 165) = 534; T = 200, L = 300, B = 499, R = 699;
  // outline from (300, 200) to (int(799 * 0.5 + 300), int(599 * 0.5 + 200)) =
  // (699, 499).
  const QImage image = DrawOverlay(rig->v(), 1000, 700);
  const QRgb band = qRgba(0, 255, 0, 255);
  // (X0, Y0) = (265, 165) is the first band pixel; one column left of it is outside the canvas.
  EXPECT_EQ(image.pixel(265, 165), band);
  EXPECT_EQ(image.pixel(264, 165), kClear);
  EXPECT_EQ(image.pixel(734, 534), band);
  EXPECT_EQ(image.pixel(735, 534), kClear);
  EXPECT_EQ(image.pixel(500, 199), band);
  EXPECT_EQ(image.pixel(500, 200), kOutline);
  EXPECT_EQ(image.pixel(299, 300), band);
  EXPECT_EQ(image.pixel(300, 300), kOutline);
  EXPECT_EQ(image.pixel(301, 300), kClear);
  EXPECT_EQ(image.pixel(699, 300), kOutline);
  // The right band starts at R + 1 = 700, just past the outline column 699.
  EXPECT_EQ(image.pixel(700, 300), band);
  EXPECT_EQ(image.pixel(500, 499), kOutline);
  EXPECT_EQ(image.pixel(500, 500), band);
}
