/*
 * Checks how the canvas cursor is chosen and drawn. The first test sets each numbered cursor kind
 * on a bare widget and reads back the Qt cursor's shape, pixmap size, hot spot and visible pixels.
 * The fixture builds a settled headless core and puts a blocking tools panel on its editor. The
 * table test then sets brush, layer, visibility, editor mode, panning and picture placement for
 * each case. It asks the core which cursor kind to use and whether the brush outline should be
 * drawn.
 */
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include "blocking_tools_panel.h"
#include "brush_manager.h"
#include "cursor_manager.h"
#include "editor.h"
#include "editor_tools_panel.h"
#include "headless_core.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "settings_sandbox.h"
#include "user_report_recorder.h"
#include "viewport.h"

namespace
{
TEST(CursorManagerTest, EveryKindHasItsImageSizeAndHotSpot)
{
  struct Case
  {
    int kind;
    int size;
    QPoint hotSpot;
  };
  // Hot spots 16,16, 15,15 and 12,12 are the centres of the 32, 30 and 24 pixel images.
  const Case cases[] = {
    {1, 32, {5, 5}},    {2, 32, {1, 1}},    {3, 32, {1, 1}},    {4, 32, {1, 1}},    {5, 32, {1, 1}},
    {6, 32, {1, 1}},    {7, 32, {1, 1}},    {8, 32, {1, 1}},    {9, 32, {1, 1}},    {10, 32, {1, 1}},
    {11, 32, {16, 16}}, {12, 32, {16, 16}}, {13, 32, {16, 16}}, {14, 32, {16, 16}}, {15, 32, {16, 16}},
    {16, 32, {16, 16}}, {17, 32, {1, 1}},   {18, 32, {1, 1}},   {19, 30, {15, 15}}, {20, 30, {15, 15}},
    {21, 24, {12, 12}},
    // The dropper's tip is one row below its image.
    {22, 32, {1, 32}},
  };
  QWidget widget;
  for (Case const& c : cases) {
    // Tags any failure with the kind, so a wrong entry in the table is named in the output.
    SCOPED_TRACE(c.kind);
    // The same widget is reused, so each check reads the cursor this call has just set.
    CursorManager::GetInstance().SetCursor(c.kind, &widget);
    QCursor const cursor = widget.cursor();
    EXPECT_EQ(Qt::BitmapCursor, cursor.shape());
    EXPECT_EQ(QSize(c.size, c.size), cursor.pixmap().size());
    EXPECT_EQ(c.hotSpot, cursor.hotSpot());
    // Something is drawn: not a blank image.
    QImage const image = cursor.pixmap().toImage();
    // Counts pixels with any alpha at all. A pixmap of the right size that is fully transparent
    // would fail the check of more than 20.
    int seen = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        seen += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(seen, 20);
  }
  // The blank kind is not checked as an image: it has to map to Qt's own blank shape.
  CursorManager::GetInstance().SetCursor(CursorType::BLANK, &widget);
  EXPECT_EQ(Qt::BlankCursor, widget.cursor().shape());
}

// Members are built in declaration order and destroyed in reverse. The settings sandbox and report
// recorder therefore exist before the core is built and outlive it, and the panel is destroyed
// before the core.
class CursorChoice : public ::testing::Test
{
protected:
  // A core that does not finish building stops the test here, before any case touches a null
  // manager.
  void SetUp() override { ASSERT_TRUE(mCore.BuildSettled()); }
  // The panel member is destroyed before the core, so the editor is detached from it first and
  // never keeps a pointer to a freed panel.
  void TearDown() override { mCore->GetEditor()->SetToolsPanel(nullptr); }

  SettingsSandbox mSettings;
  UserReportRecorder mReports;
  HeadlessCore mCore;
  BlockingPanel mPanel;
};

TEST_F(CursorChoice, KindAndBrushOutlineFollowBrushLayerEditorAndPanning)
{
  enum Layer
  {
    BITMAP,
    EDITABLE
  };
  struct Case
  {
    char const* what;
    BrushId::Enum brush;
    bool showCursor;
    bool showDots;
    Layer layer;
    bool hidden;
    int mode;
    bool blocked;
    bool placing;
    bool pan;
    int kind;
    int outline;  // -1: the flag stays as it was
  };
  // Brush, switches, mode, blocking and pan are written in every case. Layer visibility, pan mode
  // and a placed picture are undone at the end of the loop, so no case inherits the previous one's
  // state.
  const Case cases[] = {
    {"flame on a bitmap layer", BrushId::FLAME, true, true, BITMAP, false, 0, false, false, false, 1, true},
    {"flame, cursor switch off", BrushId::FLAME, false, true, BITMAP, false, 0, false, false, false, 0, true},
    {"flame, dots switch off", BrushId::FLAME, true, false, BITMAP, false, 0, false, false, false, 1, false},
    {"simple brush", BrushId::SIMPLE, true, true, BITMAP, false, 0, false, false, false, 0, true},
    {"eraser, dots off", BrushId::ERASER, true, false, BITMAP, false, 0, false, false, false, 0, false},
    {"fill tool", BrushId::FILL, true, true, BITMAP, false, 0, false, false, false, 21, true},
    {"fill tool, cursor off", BrushId::FILL, false, true, BITMAP, false, 0, false, false, false, 0, true},
    {"fill tool blocked", BrushId::FILL, true, true, BITMAP, false, 0, true, false, false, 2, true},
    {"hidden bitmap layer", BrushId::FLAME, true, true, BITMAP, true, 0, false, false, false, 19, true},
    {"hidden editable layer", BrushId::SIMPLE, true, true, EDITABLE, true, 0, false, false, false, 20, true},
    {"editable, paint mode", BrushId::FLAME, true, true, EDITABLE, false, 0, false, false, false, 1, true},
    {"editable, scale mode", BrushId::FLAME, true, true, EDITABLE, false, 5, false, false, false, 7, false},
    {"editable, blocked", BrushId::FLAME, true, true, EDITABLE, false, 0, true, false, false, 3, false},
    {"placing a picture", BrushId::FLAME, true, true, BITMAP, false, 0, false, true, false, 2, -1},
    {"placing over an editable layer", BrushId::FLAME, true, true, EDITABLE, false, 5, false, true, false, 2, -1},
    {"panning", BrushId::FILL, true, true, BITMAP, false, 0, false, false, true, 11, false},
    {"panning a hidden layer", BrushId::FLAME, true, true, BITMAP, true, 0, false, false, true, 11, false},
  };
  PainterCore& core = *mCore;
  LayersModel* pModel = core.GetLayersModel();
  // Inserting at 0 puts the editable layer on top, which moves the formerly current bitmap layer
  // down to position 1.
  auto* pEditable = dynamic_cast<LayerEditable*>(pModel->CreateLayer(LayerType::EDITABLE, 0));
  ASSERT_NE(nullptr, pEditable);
  const int editablePosition = 0;
  const int bitmapPosition = 1;
  Editor* pEditor = core.GetEditor();
  pEditor->SetToolsPanel(&mPanel);
  QImage picture(20, 20, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    LayerManager* pLayers = core.GetLayerManager();
    pLayers->SetCurrentLayer(c.layer == EDITABLE ? editablePosition : bitmapPosition);
    // The cast has to succeed at both positions, so the editable layer is also reached through the
    // bitmap layer type.
    auto* pLayer = dynamic_cast<LayerBitmap*>(pLayers->GetCurrentLayer());
    ASSERT_NE(nullptr, pLayer);
    // The editor gets the editable layer's path and box editors only for editable cases. It is
    // cleared otherwise, so a bitmap case does not see an editable case's path.
    if (c.layer == EDITABLE)
      pEditor->SetPath(pEditable->GetEditorPath(), pEditable->GetStrokeBoxEditor(),
                       pEditable->GetStartStateBoxEditor());
    else
      pEditor->SetPath(nullptr, nullptr, nullptr);
    // Visibility is written directly, without the change callback. The cursor choice reads the
    // parameter value itself.
    pLayer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = !c.hidden;
    core.GetBrushManager()->SelectBrush(c.brush);
    core.mShowCursor = c.showCursor;
    core.mShowDots = c.showDots;
    pEditor->SetMod(c.mode);
    mPanel.mBlocked = c.blocked;
    core.mPanMode = c.pan;
    // Importing the red 20 x 20 picture starts a placement, which the "placing" cases expect to
    // decide the kind whatever the layer or mode.
    if (c.placing)
      core.ImportPicture_Process(picture, QStringLiteral("p"), nullptr);
    // The choice has to set the flag wherever it decides it.
    core.GetBrushManager()->mShowCursor = c.outline == 0;

    PainterCore::CursorChoice const choice = core.ChooseCanvasCursor();
    EXPECT_EQ(c.kind, choice.kind);
    EXPECT_EQ(c.outline == 1, choice.brushOutline);

    // Cancelling ends any placement started above; it is called in every case, whether or not one
    // was started.
    core.CancelScalableImage_Process();
    pLayer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = true;
    core.mPanMode = false;
  }
}
} // namespace
