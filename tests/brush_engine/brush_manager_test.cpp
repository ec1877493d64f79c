/*
 * Tests how BrushManager routes drawing calls to the selected brush and how the Brush base class
 * follows view, target and stroke state. A fixture registers three recording TestBrush objects
 * that append "name:call" to a shared log, so a test reads which brush got which call and in what
 * order. SizedViewport gives every brush a 320 x 240 canvas when built. Selection, enabling,
 * replacement, target forwarding and the asserts on bad input are checked on the manager; scale,
 * tick and start callbacks on one brush.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brush.h"
#include "brush_manager.h"
#include "image.h"
#include "image_one_frame.h"
#include "mouse.h"
#include "viewport.h"

namespace {

// Records what the manager forwards to it.
class TestBrush : public Brush
{
public:
  TestBrush(Mouse const* pMouse, Viewport* pViewport, std::string name, std::vector<std::string>* pLog)
    : Brush(pMouse, pViewport), mName(std::move(name)), mpLog(pLog)
  {
    // A count of one, so the cursor this brush returns is not empty.
    mCursorPoints.mCount = 1;
  }

  // Each override calls the base first, so the base's drawing state is kept, then logs.
  void StartDrawing() override
  {
    Brush::StartDrawing();
    Log("start");
  }
  void FinishDrawing() override
  {
    Brush::FinishDrawing();
    Log("finish");
  }
  void FinishDrawingImmediately() override
  {
    Brush::FinishDrawingImmediately();
    Log("finish_now");
  }
  void Update() override
  {
    Brush::Update();
    Log("update");
  }
  RenderPoints* GenerateCursor() override
  {
    Log("cursor");
    return &mCursorPoints;
  }
  void IncreaseBrushSize() override { Log("bigger"); }
  void DecreaseBrushSize() override { Log("smaller"); }

  std::string mName;

private:
  void Log(char const* what) { mpLog->push_back(mName + ":" + what); }
  std::vector<std::string>* mpLog;
};

struct SizedViewport : Viewport
{
  SizedViewport() { SetCanvasSize(320, 240); }
};

struct Fixture : testing::Test
{
  // Registered in id order; the change callback is added with false, so it is not called now and
  // changes starts empty.
  Fixture()
  {
    manager.AddBrush(BrushId::ERASER, &eraser);
    manager.AddBrush(BrushId::FLAME, &flame);
    manager.AddBrush(BrushId::SIMPLE, &simple);
    manager.AddBrushChangedCallback([this](BrushId::Enum id) { changes.push_back(id); }, false);
  }

  // Declared before the brushes, which keep a pointer to it.
  std::vector<std::string> log;
  std::vector<BrushId::Enum> changes;
  Mouse mouse;
  SizedViewport viewport;
  TestBrush eraser{&mouse, &viewport, "eraser", &log};
  TestBrush flame{&mouse, &viewport, "flame", &log};
  TestBrush simple{&mouse, &viewport, "simple", &log};
  // Declared last, so it is destroyed before the brushes it points to.
  BrushManager manager;
};

using BrushManagerTest = Fixture;
using BrushTest = Fixture;

}  // namespace

TEST_F(BrushManagerTest, SelectionRoutesTheRhythmAndTellsListeners)
{
  EXPECT_EQ(manager.GetCurrentBrushId(), BrushId::NONE);
  EXPECT_FALSE(manager.StartDrawing());
  // With no brush selected, drawing does not start and there is no cursor.
  EXPECT_EQ(manager.GenerateCursor(), nullptr);

  manager.SelectBrush(BrushId::FLAME);
  manager.SelectBrush(BrushId::FLAME);  // the selected id: no callbacks
  EXPECT_EQ(changes, (std::vector<BrushId::Enum>{BrushId::FLAME}));
  EXPECT_EQ(manager.GetCurrentBrush(), &flame);

  Image image(320, 240);
  manager.SetImage(&image);
  EXPECT_TRUE(manager.StartDrawing());
  manager.Update();
  EXPECT_NE(manager.GenerateCursor(), nullptr);
  manager.FinishDrawing();
  manager.FinishDrawingImmediately();
  manager.IncreaseBrushSize();
  manager.DecreaseBrushSize();
  // Every call reached only the flame brush, in the order made.
  EXPECT_EQ(log, (std::vector<std::string>{"flame:start", "flame:update", "flame:cursor", "flame:finish",
                                           "flame:finish_now", "flame:bigger", "flame:smaller"}));

  manager.SelectBrush(BrushId::NONE);
  EXPECT_EQ(changes.back(), BrushId::NONE);
  EXPECT_EQ(manager.GetCurrentBrush(), nullptr);
  EXPECT_FALSE(manager.StartDrawing());
  EXPECT_EQ(manager.GenerateCursor(), nullptr);

  std::vector<BrushId::Enum> now;
  // Added with true, the callback is called at once with the current id, here NONE.
  manager.AddBrushChangedCallback([&now](BrushId::Enum id) { now.push_back(id); }, true);
  EXPECT_EQ(now, (std::vector<BrushId::Enum>{BrushId::NONE}));
}

TEST_F(BrushManagerTest, DisabledManagerStillChangesTheSize)
{
  manager.SelectBrush(BrushId::SIMPLE);
  // Disabled, the manager drops drawing and cursor calls but still passes size changes on.
  manager.mEnabled = false;
  EXPECT_FALSE(manager.StartDrawing());
  manager.Update();
  manager.FinishDrawing();
  manager.FinishDrawingImmediately();
  EXPECT_EQ(manager.GenerateCursor(), nullptr);
  manager.IncreaseBrushSize();
  EXPECT_EQ(log, (std::vector<std::string>{"simple:bigger"}));
  EXPECT_FALSE(simple.IsDrawing());

  manager.mEnabled = true;
  // Enabled with the cursor hidden, still no cursor is generated.
  manager.mShowCursor = false;
  EXPECT_EQ(manager.GenerateCursor(), nullptr);
}

TEST_F(BrushManagerTest, TargetsGoToEveryBrushInIdOrder)
{
  TestBrush replacement(&mouse, &viewport, "eraser2", &log);
  // Adding under an id already in use replaces the earlier brush.
  manager.AddBrush(BrushId::ERASER, &replacement);
  EXPECT_EQ(manager.GetBrush(BrushId::ERASER), &replacement);
  EXPECT_EQ(manager.GetBrush(BrushId::FILL), nullptr);

  Image image(64, 48);
  // Every brush reports the one-frame image's width of 100; the later SetImage gives each a height
  // of 48.
  ImageOneFrame hits(100, 50, nullptr);
  manager.SetImageOneFrame(&hits);
  for (Brush* b : {static_cast<Brush*>(&replacement), static_cast<Brush*>(&flame), static_cast<Brush*>(&simple)}) {
    EXPECT_EQ(b->GetImageOneFrame(), &hits);
    EXPECT_EQ(b->GetWidth(), 100);
  }
  manager.SetImage(&image);
  for (Brush* b : {static_cast<Brush*>(&replacement), static_cast<Brush*>(&flame), static_cast<Brush*>(&simple)}) {
    EXPECT_EQ(b->GetImage(), &image);
    EXPECT_EQ(b->GetHeight(), 48);
  }
  EXPECT_EQ(eraser.GetImage(), nullptr) << "the replaced brush is no longer registered";
  std::vector<BrushId::Enum> order;
  // The container runs in id order: the replacement, added last, still comes first.
  for (auto const& entry : manager.mBrushContainer)
    order.push_back(entry.first);
  EXPECT_EQ(order, (std::vector<BrushId::Enum>{BrushId::ERASER, BrushId::FLAME, BrushId::SIMPLE}));
}

TEST_F(BrushManagerTest, InvalidRequestsStopTheProgram)
{
  // Both requests fail an assertion; the patterns match the asserted expressions.
  EXPECT_DEATH(manager.SelectBrush(BrushId::FILL), "mBrushContainer.find\\(id\\) != mBrushContainer.end\\(\\)");
  EXPECT_DEATH(manager.AddBrush(BrushId::FILL, nullptr), "pBrush");
}

TEST_F(BrushTest, ConstructionFollowsTheViewportsCanvas)
{
  EXPECT_EQ(flame.GetWidth(), 320);
  EXPECT_EQ(flame.GetHeight(), 240);
  EXPECT_EQ(flame.GetScale(), 1.0f);
  // -1 means no fixed scale.
  EXPECT_EQ(flame.GetFixedScale(), -1.0f);
  EXPECT_TRUE(flame.GetPaintedBox().IsEmpty());
  EXPECT_FALSE(flame.IsDrawing());
  EXPECT_FALSE(flame.mMixImageOneFrame);
}

TEST_F(BrushTest, UpdateCopiesTheViewUnlessAScaleIsFixed)
{
  Image image(50, 40);
  flame.SetImage(&image);
  // Update copies the viewport's scale, its inverse and the offset, and counts one tick.
  viewport.SetScaleAndOffset(2.0f, Coord2d<float>(-3.0f, 7.5f));
  flame.Update();
  EXPECT_EQ(flame.GetTick(), 1);
  EXPECT_EQ(flame.GetScale(), 2.0f);
  EXPECT_EQ(flame.GetScaleInv(), 0.5f);
  EXPECT_EQ(flame.GetOffset(), Coord2d<float>(-3.0f, 7.5f));

  struct Case
  {
    float fixed;
    float scale;
  };
  // A fixed scale of 4 wins over the viewport's 2; 0 and -1 leave the viewport's scale.
  for (Case const& c : {Case{4.0f, 4.0f}, Case{0.0f, 2.0f}, Case{-1.0f, 2.0f}}) {
    flame.SetFixedScale(c.fixed);
    viewport.SetScaleAndOffset(2.0f, Coord2d<float>(c.fixed, 1.0f));
    flame.Update();
    EXPECT_EQ(flame.GetScale(), c.scale) << c.fixed;
    EXPECT_EQ(flame.GetScaleInv(), 1.0f / c.scale) << c.fixed;
    EXPECT_EQ(flame.GetOffset(), Coord2d<float>(c.fixed, 1.0f)) << "the offset always follows";
  }
  flame.ResetFixedScale();
  EXPECT_EQ(flame.GetFixedScale(), -1.0f);

  // The target's size is read every tick.
  image.Init(70, 20);
  flame.Update();
  EXPECT_EQ(flame.GetWidth(), 70);
  EXPECT_EQ(flame.GetHeight(), 20);
}

TEST_F(BrushTest, StartDrawingResetsTheStrokeAndRunsCallbacks)
{
  Image image(10, 10);
  flame.SetImage(&image);
  flame.Update();
  flame.Update();
  int calls = 0;
  // Added with true while idle: only kept for the next StartDrawing.
  flame.AddStartDrawingCallback([&calls] { ++calls; }, true);  // idle: only registered
  EXPECT_EQ(calls, 0);
  flame.StartDrawing();
  EXPECT_EQ(calls, 1);
  // StartDrawing puts the tick back to 0 after the two Updates.
  EXPECT_EQ(flame.GetTick(), 0);
  EXPECT_TRUE(flame.IsDrawing());
  flame.AddStartDrawingCallback([&calls] { calls += 10; }, true);  // drawing: called at once
  EXPECT_EQ(calls, 11);
  flame.StartDrawing();
  // The second start runs both callbacks: 11 + 1 + 10 = 22.
  EXPECT_EQ(calls, 22);
  flame.FinishDrawing();
  EXPECT_FALSE(flame.IsDrawing());
}
