// Pointer input as the toolkit delivers it to the canvas: clicks shorter than
// a tick, drags of the transform box's handles on a placed picture and on a
// vector layer's stroke, and a painted vector layer duplicated.
#include <QPixmap>

#include "layers_model.h"
#include "layers_view.h"
#include "panel_layers.h"
#include "pointer_fixture.h"

namespace
{
using PointerInput = PointerFixture;

// What the thumbnail cell of the row shows.
QImage ThumbnailShown(LayersModel* pModel, int row)
{
  return pModel->data(pModel->index(row, LayersModel::COLUMN_THUMBNAIL)).value<QPixmap>().toImage();
}

// The thumbnail cell of the row as the list paints it, scrolled into view.
QImage CellAsShown(LayersView* pView, int row)
{
  const QModelIndex index = pView->model()->index(row, LayersModel::COLUMN_THUMBNAIL);
  pView->scrollTo(index);
  return pView->viewport()->grab(pView->visualRect(index)).toImage().convertToFormat(QImage::Format_RGB32);
}

// White to the eye: where strokes overlap, the 8-bit blending may leave a
// channel a level under its alpha, which looks no less white.
bool AllOpaquePixelsWhite(QImage const& shown)
{
  const QImage image = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const auto white = [](int channel, int alpha) { return channel <= alpha && channel >= alpha - 2; };
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qAlpha(p) != 0 &&
          (!white(qRed(p), qAlpha(p)) || !white(qGreen(p), qAlpha(p)) || !white(qBlue(p), qAlpha(p))))
        return false;
    }
  return true;
}

bool AnyOpaquePixel(QImage const& image)
{
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0)
        return true;
  return false;
}

// A press and a release that reach the canvas before the same tick still
// make a stroke: the tool leaves its mark and one undo step.
TEST_F(PointerInput, AClickWithinOneTickLeavesTheToolsMark)
{
  struct Case
  {
    int tool;
    const char* name;
  };
  for (Case const c : {Case{PanelControls::TOOL_FILL, "fill"}, Case{PanelControls::TOOL_BRUSH_SIMPLE, "pen"}}) {
    SCOPED_TRACE(c.name);
    auto* pLayer = dynamic_cast<LayerBitmap*>(Layers()->GetCurrentLayer());
    ASSERT_NE(nullptr, pLayer);
    pLayer->GetImage()->Fill(ColorAucPremul(0, 0, 0, 0));
    Tools()->SelectTool(c.tool);
    ASSERT_TRUE(Ticks());
    const QPoint at(Canvas()->width() / 2, Canvas()->height() / 2);
    MoveTo(at, false);
    const int steps = Canvas()->GetActions()->GetCount();

    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(TickUntil([this] { return BrushIdle() && Ticks(); }));
    ASSERT_TRUE(Ticks());

    const Point canvas = ViewToCanvas(at);
    EXPECT_GT(pLayer->GetImage()->GetPixel(static_cast<int>(canvas.x), static_cast<int>(canvas.y)).A, 0);
    EXPECT_EQ(steps + 1, Canvas()->GetActions()->GetCount());
  }
}

// The placed picture's box scales only from its corners and edges, about the
// opposite handle, and moves from its centre; Ok writes the picture into the
// box the handles show, on a new layer. A vector layer with a stroke under the
// picture changes none of that: the presses go to the box, no question about
// a new stroke comes up and the stroke stays as it was.
TEST_F(PointerInput, HandleDragsScaleAndMoveAPlacedPicture)
{
  struct Case
  {
    const char* name;
    int handle;
    QPoint screenDelta;  // of the pointer, in view pixels
  };
  const Case cases[] = {
    {"corner grows along its diagonal", 3, QPoint(40, 30)},
    {"corner shrinks", 0, QPoint(12, 9)},
    {"right edge widens", 6, QPoint(30, 0)},
    {"top edge lowers", 5, QPoint(0, 12)},
    {"centre moves", 4, QPoint(35, -20)},
  };
  static const int kOpposite[9] = {3, 2, 1, 0, 4, 7, 8, 5, 6};
  for (bool overStroke : {false, true}) {
    SCOPED_TRACE(overStroke ? "over a vector layer's stroke" : "over a bitmap layer");
    LayerEditable* pVector = overStroke ? PaintVectorStroke() : nullptr;
    ASSERT_EQ(overStroke, pVector != nullptr);
    const std::vector<EditorPoint> stroke = pVector ? pVector->GetEditorPath()->mPoints : std::vector<EditorPoint>();
    for (Case const& c : cases) {
      SCOPED_TRACE(c.name);
      if (pVector) {
        Layers()->SetCurrentLayer(Layers()->FindLayerPosition(pVector->GetId()));
        ASSERT_TRUE(Ticks());
        ASSERT_EQ(pVector->GetEditorPath(), Canvas()->GetEditor()->GetPath());
      }
      QImage picture(80, 60, QImage::Format_ARGB32);
      picture.fill(Qt::red);
      Canvas()->ImportPicture(picture, QStringLiteral("red"));
      ASSERT_TRUE(Ticks());
      ScalableImage* pPicture = Canvas()->GetScalableImage();
      ASSERT_NE(nullptr, pPicture);
      BoundingBoxEditor& box = *pPicture->GetBoxEditor();
      ASSERT_TRUE(box.HasBox());
      const std::vector<Point> before = box.mHandles;

      const QPoint from = Screen(box, before[static_cast<std::size_t>(c.handle)]);
      const QPoint to = from + c.screenDelta;
      Drag(Line(from, to));
      ASSERT_EQ(c.handle, box.mActiveHandle);

      // The Part's handle rules, over the whole drag: a corner scales by the
      // ratio of the pointer's distances from the opposite corner, an edge by
      // that of its distances from the opposite edge, the centre moves with
      // the pointer.
      const Point a = CanvasAt(box, from);
      const Point b = CanvasAt(box, to);
      const Point pivot = before[static_cast<std::size_t>(kOpposite[c.handle])];
      std::vector<Point> expected = before;
      for (Point& h : expected) {
        if (c.handle <= 3) {
          const float ratio = std::hypot(b.x - pivot.x, b.y - pivot.y) / std::hypot(a.x - pivot.x, a.y - pivot.y);
          h = Point(pivot.x + (h.x - pivot.x) * ratio, pivot.y + (h.y - pivot.y) * ratio);
        } else if (c.handle == 6) {
          h.x = pivot.x + (h.x - pivot.x) * (b.x - pivot.x) / (a.x - pivot.x);
        } else if (c.handle == 5) {
          h.y = pivot.y + (h.y - pivot.y) * (b.y - pivot.y) / (a.y - pivot.y);
        } else {
          h = Point(h.x + b.x - a.x, h.y + b.y - a.y);
        }
      }
      ASSERT_EQ(expected.size(), box.mHandles.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i].x, box.mHandles[i].x, 0.05f) << "handle " << i;
        EXPECT_NEAR(expected[i].y, box.mHandles[i].y, 0.05f) << "handle " << i;
      }
      const BoundingBox<float> placed = pPicture->GetBoundingBox();
      EXPECT_NEAR(expected[0].x, placed.minX, 0.05f);
      EXPECT_NEAR(expected[0].y, placed.minY, 0.05f);
      EXPECT_NEAR(expected[3].x, placed.maxX, 0.05f);
      EXPECT_NEAR(expected[3].y, placed.maxY, 0.05f);

      Canvas()->PlaceScalableImage();
      ASSERT_TRUE(Ticks());
      ASSERT_EQ(nullptr, Canvas()->GetScalableImage());
      // A new bitmap layer on top of the stack takes the picture.
      Layer* pCurrent = Layers()->GetCurrentLayer();
      ASSERT_NE(nullptr, pCurrent);
      EXPECT_EQ(LayerType::BITMAP, pCurrent->GetType());
      EXPECT_NE(pVector, pCurrent);
      auto* pLayer = dynamic_cast<LayerBitmap*>(pCurrent);
      ASSERT_NE(nullptr, pLayer);
      Image const& image = *pLayer->GetImage();
      const int x0 = static_cast<int>(std::ceil(expected[0].x));
      const int y0 = static_cast<int>(std::ceil(expected[0].y));
      const int x1 = static_cast<int>(std::floor(expected[3].x));
      const int y1 = static_cast<int>(std::floor(expected[3].y));
      // Red inside the box (a pixel in from its edges), nothing outside it.
      for (QPoint inside : {QPoint(x0 + 1, y0 + 1), QPoint(x1 - 1, y1 - 1), QPoint((x0 + x1) / 2, (y0 + y1) / 2)}) {
        ColorAucPremul const pixel = image.GetPixel(inside.x(), inside.y());
        EXPECT_EQ(255, pixel.A) << inside.x() << "," << inside.y();
        EXPECT_EQ(255, pixel.R) << inside.x() << "," << inside.y();
      }
      for (QPoint outside :
           {QPoint(x0 - 3, y0 + 5), QPoint(x1 + 3, y1 - 5), QPoint(x0 + 5, y0 - 3), QPoint(x1 - 5, y1 + 3)})
        EXPECT_EQ(0, image.GetPixel(outside.x(), outside.y()).A) << outside.x() << "," << outside.y();
      const QRect painted = AlphaBox(image);
      EXPECT_NEAR(x0, painted.left(), 1);
      EXPECT_NEAR(y0, painted.top(), 1);
      EXPECT_NEAR(x1, painted.right(), 1);
      EXPECT_NEAR(y1, painted.bottom(), 1);

      if (pVector) {
        std::vector<EditorPoint> const& now = pVector->GetEditorPath()->mPoints;
        ASSERT_EQ(stroke.size(), now.size());
        for (std::size_t i = 0; i < stroke.size(); ++i) {
          EXPECT_EQ(stroke[i].x, now[i].x) << "point " << i;
          EXPECT_EQ(stroke[i].y, now[i].y) << "point " << i;
        }
      }
    }
  }
  EXPECT_TRUE(mDialogs.Runs().empty()) << "no question about a new stroke";
}

// Layer > Transform lifts the current bitmap layer; dragging the centre of
// its box moves the layer's paint.
TEST_F(PointerInput, TransformLayerMovesThePaintWithTheCentreHandle)
{
  auto* pLayer = dynamic_cast<LayerBitmap*>(Layers()->GetCurrentLayer());
  ASSERT_NE(nullptr, pLayer);
  pLayer->GetImage()->Fill(ColorAucPremul(0, 0, 0, 0));
  pLayer->GetImage()->FillRect(300, 250, 100, 80, ColorAucPremul(0, 0, 255, 255));
  Layers()->RenderCurrentLayer();
  QAction* pTransform = Entry("&Transform Layer");
  ASSERT_NE(nullptr, pTransform);
  pTransform->trigger();
  ASSERT_TRUE(Ticks());
  ScalableImage* pPicture = Canvas()->GetScalableImage();
  ASSERT_NE(nullptr, pPicture);
  BoundingBoxEditor& box = *pPicture->GetBoxEditor();
  const Point centre = box.mHandles.at(4);
  const QPoint from = Screen(box, centre);
  const QPoint to = from + QPoint(40, 25);
  Drag(Line(from, to, 10));
  const Point a = CanvasAt(box, from);
  const Point b = CanvasAt(box, to);
  EXPECT_NEAR(centre.x + b.x - a.x, box.mHandles.at(4).x, 0.05f);
  EXPECT_NEAR(centre.y + b.y - a.y, box.mHandles.at(4).y, 0.05f);

  Canvas()->PlaceScalableImage();
  ASSERT_TRUE(Ticks());
  const int dx = static_cast<int>(std::lround(b.x - a.x));
  const int dy = static_cast<int>(std::lround(b.y - a.y));
  // Written back at the box's whole-pixel corner, resampled to its size:
  // a pixel of give on each side.
  const QRect painted = AlphaBox(*pLayer->GetImage());
  EXPECT_NEAR(300 + dx, painted.left(), 2);
  EXPECT_NEAR(250 + dy, painted.top(), 2);
  EXPECT_NEAR(399 + dx, painted.right(), 2);
  EXPECT_NEAR(329 + dy, painted.bottom(), 2);
}

// Edit > Curve Transform on a vector layer (Layer > Transform waits for the
// transform button, which a vector layer disables): the stroke's box takes
// the drags of its handles (no new stroke, no question) and the stroke is
// painted again where the box put it. The stroke's box scales about its centre and its
// corners rotate as well as scale.
TEST_F(PointerInput, HandleDragsTransformAVectorLayersStroke)
{
  LayerEditable* pLayer = PaintVectorStroke();
  ASSERT_NE(nullptr, pLayer);
  Editor* pEditor = Canvas()->GetEditor();
  EditorPath& path = *pLayer->GetEditorPath();
  ASSERT_GT(path.mPoints.size(), 5u);

  const int modeBefore = pEditor->GetMod();
  Entry("&Transform Layer")->trigger();
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(modeBefore, pEditor->GetMod()) << "the transform button is disabled on a vector layer";
  Entry("&Curve Transform")->trigger();
  ASSERT_TRUE(Ticks());
  ASSERT_EQ(EditorMods::SCALE_ROTATE, pEditor->GetMod());
  BoundingBoxEditor& box = *pEditor->GetPathBox();
  ASSERT_TRUE(box.HasBox());

  // The painting of the drag is the live brush's; what follows are passes
  // of the repaint thread, compared with one another.
  // At the drags' preview quality.
  auto rerender = [this, pLayer] {
    Canvas()->RepaintEditorFlameStroke(false, pLayer->GetEditorPath(), pLayer->GetId());
    ASSERT_TRUE(TickUntil([this] { return RepaintIdle(); }));
    // The end of a pass is handled in the tick after it.
    ASSERT_TRUE(Ticks());
    ASSERT_TRUE(Ticks());
  };
  auto pixels = [pLayer] {
    Image const& image = *pLayer->GetImage();
    return std::vector<ColorAucPremul>(image.GetPixels(), image.GetPixels() + image.GetPixelsCount());
  };
  rerender();

  enum Kind
  {
    CENTRE,
    EDGE,
    CORNER,
    RING
  };
  for (Kind kind : {CENTRE, EDGE, CORNER, RING}) {
    SCOPED_TRACE(kind);
    const std::vector<Point> handles = box.mHandles;
    std::vector<EditorPoint> const before = path.mPoints;
    const Point pivot = handles[4];
    const QPoint centre = Screen(box, pivot);
    const float angleBefore = box.mAngle;
    const int steps = Canvas()->GetActions()->GetCount();
    const std::vector<ColorAucPremul> paintedBefore = pixels();

    std::vector<QPoint> drag;
    if (kind == CENTRE) {
      drag = Line(centre, centre + QPoint(30, 20));
    } else if (kind == EDGE) {
      const QPoint right = Screen(box, handles[6]);
      drag = Line(right, right + QPoint(40, 0));
    } else if (kind == CORNER) {
      // A fifth of a right angle further round, 1.2 times as far out.
      const QPoint corner = Screen(box, handles[3]);
      const double turn = 0.35;
      const QPointF v = corner - centre;
      const QPointF turned(v.x() * std::cos(turn) - v.y() * std::sin(turn), v.x() * std::sin(turn) + v.y() * std::cos(turn));
      drag = Line(corner, centre + (turned * 1.2).toPoint());
    } else {
      // Along the ring, 50 view pixels round the centre, from below right.
      for (int i = 0; i <= 8; ++i) {
        const double a = 0.785 + 0.13 * i;
        drag.push_back(centre + QPoint(static_cast<int>(std::lround(50 * std::cos(a))),
                                       static_cast<int>(std::lround(50 * std::sin(a)))));
      }
    }
    Drag(drag);
    ASSERT_TRUE(TickUntil([this] { return RepaintIdle(); }));
    ASSERT_TRUE(Ticks());
    ASSERT_EQ(kind == RING ? 9 : kind == CENTRE ? 4 : kind == EDGE ? 6 : 3, box.mActiveHandle);
    EXPECT_EQ(steps + 1, Canvas()->GetActions()->GetCount()) << "one undo step per drag";
    EXPECT_EQ(EditorMods::SCALE_ROTATE, pEditor->GetMod());

    const Point a = CanvasAt(box, drag.front());
    const Point b = CanvasAt(box, drag.back());
    const double turned = std::atan2(pivot.y - b.y, pivot.x - b.x) - std::atan2(pivot.y - a.y, pivot.x - a.x);
    auto expect = [&](EditorPoint const& p) -> Point {
      switch (kind) {
      case CENTRE:
        return Point(p.x + b.x - a.x, p.y + b.y - a.y);
      case EDGE:
        return Point(pivot.x + (p.x - pivot.x) * (b.x - pivot.x) / (a.x - pivot.x), p.y);
      case CORNER: {
        const double k = std::hypot(b.x - pivot.x, b.y - pivot.y) / std::hypot(a.x - pivot.x, a.y - pivot.y);
        const double x = (p.x - pivot.x) * k;
        const double y = (p.y - pivot.y) * k;
        return Point(static_cast<float>(pivot.x + x * std::cos(turned) - y * std::sin(turned)),
                     static_cast<float>(pivot.y + x * std::sin(turned) + y * std::cos(turned)));
      }
      case RING:
        break;
      }
      // The ring only turns the box's frame.
      return Point(p.x, p.y);
    };
    ASSERT_EQ(before.size(), path.mPoints.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
      const Point want = expect(before[i]);
      EXPECT_NEAR(want.x, path.mPoints[i].x, 0.1f) << "point " << i;
      EXPECT_NEAR(want.y, path.mPoints[i].y, 0.1f) << "point " << i;
    }
    const float turnExpected = kind == CORNER || kind == RING ? static_cast<float>(turned) : 0.0f;
    EXPECT_NEAR(angleBefore + turnExpected, box.mAngle, 1e-3f);

    // The drag's own re-render left the layer as a fresh pass paints the
    // stroke where it is now; only the ring leaves the paint alone.
    const std::vector<ColorAucPremul> painted = pixels();
    EXPECT_EQ(kind == RING, painted == paintedBefore);
    rerender();
    EXPECT_TRUE(painted == pixels()) << "the layer does not show the transformed stroke";
  }
  EXPECT_TRUE(mDialogs.Runs().empty()) << "no question about a new stroke";

  // Back to painting, then Curve Transform again: the box comes back all
  // the same.
  Tools()->on_buttonEditorPaint_clicked();
  ASSERT_EQ(EditorMods::PAINT, pEditor->GetMod());
  Entry("&Curve Transform")->trigger();
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(EditorMods::SCALE_ROTATE, pEditor->GetMod());
  const float x0 = path.mPoints.front().x;
  const QPoint centre = Screen(box, box.mHandles.at(4));
  Drag(Line(centre, centre + QPoint(-20, 0)));
  ASSERT_TRUE(TickUntil([this] { return RepaintIdle(); }));
  EXPECT_NEAR(x0 + CanvasAt(box, centre + QPoint(-20, 0)).x - CanvasAt(box, centre).x, path.mPoints.front().x, 0.1f);
  EXPECT_TRUE(mDialogs.Runs().empty()) << "no question about a new stroke";
}

// Layer > Duplicate Layer on a vector layer with a white stroke: the copy
// lands above its source and is highlighted, and the source row, now on the
// list's white, still shows the stroke: its thumbnail cell differs from that
// of an empty layer's row.
TEST_F(PointerInput, DuplicatingAVectorLayerLeavesTheSourceRowItsThumbnail)
{
  Entry("&New Layer")->trigger();
  ASSERT_TRUE(Ticks());
  Entry("New &Vector Layer")->trigger();
  ASSERT_TRUE(Ticks());
  auto* pSource = dynamic_cast<LayerEditable*>(Layers()->GetCurrentLayer());
  ASSERT_NE(nullptr, pSource);
  const int row = Layers()->GetCurrentLayerPosition();
  const int count = Layers()->GetLayersCount();
  const QPoint start(Canvas()->width() * 4 / 10, Canvas()->height() * 4 / 10);
  const QPoint end(Canvas()->width() * 6 / 10, Canvas()->height() * 6 / 10);
  Drag(Line(start, end, 20));
  ASSERT_TRUE(TickUntil([this] { return BrushIdle() && RepaintIdle(); }));
  ASSERT_TRUE(Ticks());
  ASSERT_GT(pSource->GetEditorPath()->mPoints.size(), 5u);
  LayersModel* pModel = Canvas()->GetLayersModel();
  const QImage painted = ThumbnailShown(pModel, row);
  ASSERT_TRUE(AnyOpaquePixel(painted));
  // The premise: the default colour paints white, the list's own background.
  ASSERT_TRUE(AllOpaquePixelsWhite(painted));

  Entry("&Duplicate Layer")->trigger();
  ASSERT_TRUE(TickUntil([&] { return Layers()->GetLayersCount() == count + 1 && RepaintIdle(); }));
  ASSERT_TRUE(Ticks());
  ASSERT_EQ(pSource, Layers()->GetLayerAt(row + 1));
  const QImage copy = ThumbnailShown(pModel, row);
  EXPECT_EQ(copy, ThumbnailShown(pModel, row + 1));
  EXPECT_EQ((std::vector<int>{row}), HighlightedRows());

  // The empty bitmap layer made first sits right under the source.
  ASSERT_EQ(LayerType::BITMAP, Layers()->GetLayerAt(row + 2)->GetType());
  LayersView* pView = mpWindow->GetPanelLayers()->GetLayersView();
  const QImage source = CellAsShown(pView, row + 1);
  const QImage empty = CellAsShown(pView, row + 2);
  ASSERT_FALSE(source.isNull());
  EXPECT_NE(source, empty) << "the source row's stroke does not show";
}
} // namespace
