/*
 * Drives the Qt item model over a layer stack, checking it with the toolkit's model checker and
 * spying on dataChanged. ModelRig builds a two-row stack inside one model reset. Column 0 shows
 * the eye pixmap, column 1 the thumbnail or progress bar, column 2 the name and column 3 the
 * opacity as text. SetupLayerParameters hooks a layer's parameter and thumbnail changes to its
 * current row. The tests follow those hooks through moves, deletion and the model's own
 * destruction, and check that neither setData nor setup adds to the undo history.
 */
#include <memory>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "actions.h"
#include "layer_editable.h"
#include "layers_model.h"
#include "layers_test_support.h"
#include "model_checker.h"

using namespace layers_test;

namespace {

// Two layers as a new artwork makes them: opaque black at the bottom, a
// transparent layer on top and current.
struct ModelRig
{
  // Members are built in declaration order (rig, history, model), so the model gets pointers to
  // finished objects.
  ModelRig() : rig(80, 60), model(&rig.manager, &history)
  {
    // The layers are added inside one reset, so the model announces the whole stack at once.
    model.beginResetModel();
    rig.manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 255));
    rig.manager.SetCurrentLayer(0);
    // The black layer is rendered into the canvas before the transparent one is added.
    rig.manager.RenderLayerAt(0);
    rig.manager.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    // Moving position 1 to 0 puts the transparent layer at row 0, above the black one at row 1.
    rig.manager.MoveLayer(1, 0);
    model.endResetModel();
  }

  // Reads one cell through index() and data(), with DisplayRole by default.
  QVariant Data(int row, int column, int role = Qt::DisplayRole) const
  {
    return model.data(model.index(row, column), role);
  }

  StackRig rig;
  Actions history;
  LayersModel model;
};

QImage ImageOf(QVariant const& v)
{
  // Pixmaps become ARGB32 images so pixels can be read and compared in one format.
  return v.value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Resource(char const* path)
{
  return QPixmap(QString::fromLatin1(path)).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST(LayersModel, PassesTheToolkitModelChecker)
{
  ModelRig m;
  // The checker watches while the calls below exercise setData, a parameter change, an image
  // update and a full reset.
  ModelChecker checker(&m.model);
  m.model.SetupAllLayerParameters();
  m.model.setData(m.model.index(0, 0), QVariant(), Qt::EditRole);
  m.model.setData(m.model.index(1, 2), QStringLiteral("Background"), Qt::EditRole);
  ParameterFloat* opacity = m.rig.BitmapAt(1)->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  opacity->mValue = 0.25f;
  opacity->ProcessOnChange();
  m.rig.BitmapAt(0)->GetImage()->Fill(P(10, 10, 10, 10));
  m.rig.BitmapAt(0)->GetImage()->Update(Box(0, 0, 3, 3));
  m.model.beginResetModel();
  // Clearing and refilling inside a reset leaves one editable layer.
  m.rig.manager.Clear();
  m.rig.manager.AddNewEditableLayer();
  m.model.endResetModel();
  m.model.SetupAllLayerParameters();
  // The message, with front(), is only evaluated when the assertion fails, which is when the list
  // is not empty.
  EXPECT_TRUE(checker.UnexpectedFailures().empty()) << checker.UnexpectedFailures().front().toStdString();
  // Expected failures must be present, showing the checker ran and reached the pixmap column.
  EXPECT_FALSE(checker.Failures().empty()) << "the checker ran and saw the pixmap column";
}

TEST(LayersModel, RowsColumnsAndTexts)
{
  ModelRig m;
  // A flat list: two rows, four columns and no children under a row.
  EXPECT_EQ(m.model.rowCount(), 2);
  EXPECT_EQ(m.model.columnCount(), 4);
  EXPECT_EQ(m.model.rowCount(m.model.index(0, 0)), 0);
  m.model.SetupAllLayerParameters();
  // Opacity 1.0 reads as 100 on the 0..100 scale set up just above.
  EXPECT_EQ(m.Data(0, 3).toString(), "100");
  EXPECT_EQ(m.Data(1, 2).toString(), "Layer 1");
  // The name cell answers EditRole; opacity doesn't, and no cell has a tooltip.
  EXPECT_EQ(m.Data(0, 2, Qt::EditRole).toString(), "Layer 2");
  EXPECT_FALSE(m.Data(0, 3, Qt::EditRole).isValid());
  EXPECT_FALSE(m.Data(0, 2, Qt::ToolTipRole).isValid());
  EXPECT_FALSE(m.model.data(QModelIndex()).isValid());

  QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);
  ParameterFloat* opacity = m.rig.BitmapAt(1)->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  opacity->mValue = 0.25f;
  // The hook must emit one dataChanged for row 1, column 3, where 0.25 shows as 25.
  opacity->ProcessOnChange();
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), m.model.index(1, 3));
  EXPECT_EQ(m.Data(1, 3).toString(), "25");

  // A model without a manager has no rows.
  LayersModel empty(nullptr, nullptr);
  EXPECT_EQ(empty.rowCount(), 0);
}

// The eye follows the visibility parameter (not yet its field) and the kind;
// the thumbnail column shows the layer's thumbnail.
TEST(LayersModel, EyeAndThumbnailPixmaps)
{
  ModelRig m;
  // AddNewEditableLayer puts the editable layer at row 2 without a reset, and its eye uses the
  // vector icons.
  m.rig.manager.AddNewEditableLayer();
  EXPECT_EQ(ImageOf(m.Data(1, 0)), Resource(":/icons/final/eye-visible.png"));
  EXPECT_EQ(ImageOf(m.Data(2, 0)), Resource(":/icons/final/eye-visible-vector.png"));
  for (int row : {1, 2})
    m.rig.BitmapAt(row)->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = false;
  EXPECT_EQ(ImageOf(m.Data(1, 0)), Resource(":/icons/final/eye-invisible.png"));
  EXPECT_EQ(ImageOf(m.Data(2, 0)), Resource(":/icons/final/eye-invisible-vector.png"));
  for (char const* path : {":/icons/final/eye-visible.png", ":/icons/final/eye-invisible.png",
                           ":/icons/final/eye-visible-vector.png", ":/icons/final/eye-invisible-vector.png"})
    EXPECT_FALSE(Resource(path).isNull()) << path;

  // 80 x 60 gives a 28 x 21 thumbnail; the bottom layer is opaque black.
  const QImage thumb = ImageOf(m.Data(1, 1));
  ASSERT_EQ(thumb.size(), QSize(28, 21));
  // The bottom-right corner shows the opaque black bottom layer.
  EXPECT_EQ(thumb.pixel(27, 20), qRgba(0, 0, 0, 255));
  m.rig.BitmapAt(1)->GetImage()->Fill(P(128, 0, 0, 128));
  m.rig.BitmapAt(1)->GetImage()->Update(Box(0, 0, 79, 59));
  // The cell shows straight alpha: premultiplied (128, 0, 0, 128) comes back as red 255 at alpha
  // 128.
  EXPECT_EQ(ImageOf(m.Data(1, 1)).pixel(3, 3), qRgba(255, 0, 0, 128));
}

TEST(LayersModel, SetDataTogglesAndRenames)
{
  ModelRig m;
  m.model.SetupAllLayerParameters();
  ParameterBool* visible = m.rig.BitmapAt(0)->GetParameters().GetBool(LayerParameterIds::VISIBLE);
  QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);

  // setData on the eye column toggles visibility whatever the value and still returns false. A
  // second call toggles it back.
  EXPECT_FALSE(m.model.setData(m.model.index(0, 0), true, Qt::EditRole)) << "toggled all the same";
  EXPECT_FALSE(visible->mValue);
  EXPECT_FALSE(m.model.setData(m.model.index(0, 0), true, Qt::EditRole));
  EXPECT_TRUE(visible->mValue);
  EXPECT_GE(changed.count(), 2);

  changed.clear();
  // Writes with DisplayRole are ignored.
  EXPECT_FALSE(m.model.setData(m.model.index(0, 0), false, Qt::DisplayRole));
  EXPECT_TRUE(visible->mValue);
  // An invalid index, the thumbnail column and the opacity column all refuse and emit nothing.
  EXPECT_FALSE(m.model.setData(QModelIndex(), QStringLiteral("x"), Qt::EditRole));
  EXPECT_FALSE(m.model.setData(m.model.index(0, 1), QStringLiteral("x"), Qt::EditRole));
  EXPECT_FALSE(m.model.setData(m.model.index(0, 3), QStringLiteral("x"), Qt::EditRole));
  EXPECT_EQ(changed.count(), 0);

  // Renaming returns true; the name is kept as UTF-8 bytes and reads back as the same QString.
  EXPECT_TRUE(m.model.setData(m.model.index(1, 2), QString::fromUtf8("Hintergrund \u00e4"), Qt::EditRole));
  EXPECT_EQ(m.rig.BitmapAt(1)->mName, "Hintergrund \xc3\xa4");
  EXPECT_EQ(m.Data(1, 2).toString(), QString::fromUtf8("Hintergrund \u00e4"));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), m.model.index(1, 2));
  // Neither the toggles nor the rename adds a step to the history.
  EXPECT_EQ(m.history.GetCount(), 0) << "neither records an undo step";
}

TEST(LayersModel, FlagsHeadersAndDrops)
{
  ModelRig m;
  // Every cell can be selected, dragged and dropped on; only the name column is editable.
  const Qt::ItemFlags cell = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  EXPECT_EQ(m.model.flags(m.model.index(0, 0)), cell);
  EXPECT_EQ(m.model.flags(m.model.index(1, 1)), cell);
  EXPECT_EQ(m.model.flags(m.model.index(0, 2)), cell | Qt::ItemIsEditable);
  EXPECT_EQ(m.model.flags(m.model.index(1, 3)), cell);
  // The root takes drops only, so rows can be dropped below the last one.
  EXPECT_EQ(m.model.flags(QModelIndex()), Qt::ItemIsDropEnabled) << "drops below the rows";
  EXPECT_EQ(m.model.supportedDropActions(), Qt::MoveAction);
  EXPECT_EQ(m.model.headerData(0, Qt::Horizontal).toString(), "Visibility");
  EXPECT_EQ(m.model.headerData(1, Qt::Horizontal).toString(), "Name");
  EXPECT_FALSE(m.model.headerData(2, Qt::Horizontal).isValid());
  EXPECT_FALSE(m.model.headerData(3, Qt::Horizontal).isValid());
  EXPECT_FALSE(m.model.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(m.model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
}

// The re-render's progress in the thumbnail cell: one line for the preview,
// a comb of one line per decile for the full-quality pass.
TEST(LayersModel, ProgressPixmap)
{
  ModelRig m;
  const int id = m.rig.manager.GetLayerIdAt(0);
  const QRgb line = qRgba(164, 164, 164, 255);
  const QRgb ground = qRgba(80, 80, 80, 255);
  struct Case
  {
    int i, iMax;
    bool quality;
    int decile;                // -1: the thumbnail
    std::vector<int> lines;    // x of the lines
  };
  // As the cases read, the decile is trunc(i * 10 / iMax): 30 of 100 gives 3. Full quality draws
  // one line per decile, at least one, three pixels apart; the preview draws only x 0. Full
  // quality at 100 of 100, iMax 0, and -15 of 100 (trunc -1.5) all fall back to the thumbnail,
  // while a finished preview keeps decile 10.
  const Case cases[] = {
    {30, 100, true, 3, {0, 3, 6}},
    {30, 100, false, 3, {0}},
    {10, 100, true, 1, {0}},
    {0, 100, true, 0, {0}},
    {99, 100, true, 9, {0, 3, 6, 9, 12, 15, 18, 21, 24}},
    {100, 100, true, -1, {}},
    {100, 100, false, 10, {0}},
    {7, 0, true, -1, {}},
    {0, 0, false, -1, {}},
    {-5, 100, true, 0, {0}},     // trunc(-0.5) is 0: still the first decile
    {-15, 100, true, -1, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.i << " of " << c.iMax << (c.quality ? " full quality" : " preview"));
    // Progress is kept for the given layer id only; a different id still reports -1.
    m.model.CreateProgressBar(c.i, c.iMax, id, c.quality);
    EXPECT_EQ(m.model.GetProgressDecile(id), c.decile);
    EXPECT_EQ(m.model.GetProgressDecile(id + 1), -1) << "another layer shows its thumbnail";
    const QImage cellImage = ImageOf(m.Data(0, 1));
    ASSERT_EQ(cellImage.size(), QSize(28, 21));
    // With no bar, the cell shows the transparent top layer's thumbnail.
    if (c.decile < 0) {
      EXPECT_EQ(cellImage.pixel(5, 5), qRgba(0, 0, 0, 0)) << "the transparent layer's thumbnail";
      continue;
    }
    // Three rows are checked in each column; each column is entirely line colour or ground colour.
    for (int x = 0; x < 28; ++x) {
      const bool isLine = std::find(c.lines.begin(), c.lines.end(), x) != c.lines.end();
      for (int y : {0, 10, 20})
        ASSERT_EQ(cellImage.pixel(x, y), isLine ? line : ground) << x << ", " << y;
    }
  }
}

// Setting a layer up hooks its row: opacity on a 0..100 scale, and changes of
// opacity, visibility and thumbnail refresh the layer's current row, and
// nothing while it is out of the stack. Nothing is recorded meanwhile.
TEST(LayersModel, SetupHooksTheLayerToItsRow)
{
  ModelRig m;
  LayerBitmap* layer = m.rig.BitmapAt(1);
  ParameterFloat* opacity = layer->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  std::vector<float> rangesSeen;
  // This listener records the input range it sees and tries to add an undo step. The history must
  // stay empty and keep recording afterwards.
  opacity->mOnChangeCallbacksTyped.Add([&](ParameterFloat* p) {
    rangesSeen.push_back(p->mInMax);
    // A listener that records a step while the row is set up is refused.
    auto* step = new ActionBrushStrokeBitmap(0, &m.rig.manager, nullptr);
    step->ExtendBoundingBox(Box(0, 0, 1, 1));
    m.history.AddAction(step);
  });

  QSignalSpy changed(&m.model, &QAbstractItemModel::dataChanged);
  // Setup sets opacity's input range to 0..100 with output max 1 and fires its change once, so the
  // listener sees 100.
  m.model.SetupLayerParameters(layer);
  EXPECT_EQ(opacity->mInMin, 0.0f);
  EXPECT_EQ(opacity->mInMax, 100.0f);
  EXPECT_EQ(opacity->mOutMax, 1.0f);
  EXPECT_EQ(rangesSeen, std::vector<float>{100.0f});
  EXPECT_EQ(m.history.GetCount(), 0);
  EXPECT_TRUE(m.history.IsRecording());
  std::vector<QModelIndex> cells;
  for (auto const& args : changed)
    cells.push_back(args[0].value<QModelIndex>());
  // Setup refreshes the opacity, eye and thumbnail cells of row 1, in that order.
  EXPECT_EQ(cells, (std::vector<QModelIndex>{m.model.index(1, 3), m.model.index(1, 0), m.model.index(1, 1)}));

  // Moved to the top, the layer's changes refresh row 0.
  m.rig.manager.MoveLayer(1, 0);
  changed.clear();
  layer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->mValue = false;
  // After the move, changes reach row 0, so the row is found when each change happens.
  layer->GetParameters().GetBool(LayerParameterIds::VISIBLE)->ProcessOnChange();
  // An image update refreshes the thumbnail cell.
  layer->GetImage()->Update(Box(1, 1, 2, 2));
  cells.clear();
  for (auto const& args : changed)
    cells.push_back(args[0].value<QModelIndex>());
  EXPECT_EQ(cells, (std::vector<QModelIndex>{m.model.index(0, 0), m.model.index(0, 1)}));

  // Out of the stack: silence.
  LayerManager::LayerHandle out = m.rig.manager.DeleteLayerAt(0);
  // The handle keeps the deleted layer alive; its changes must now emit nothing.
  changed.clear();
  layer->GetImage()->Update(Box(1, 1, 2, 2));
  opacity->mValue = 0.5f;
  opacity->ProcessOnChange();
  EXPECT_EQ(changed.count(), 0);
}

TEST(LayersModel, ActivateLayerMakesCurrentAndComposes)
{
  ModelRig m;
  LayerBitmap* layer = m.rig.manager.CreateBitmapLayer(ColorAuc(0, 255, 0, 255));
  m.rig.manager.AddLayer(layer, 1);
  m.rig.manager.SetCurrentLayer(0);
  // Row 0 stays current until ActivateLayer makes the green layer current. It is composed into the
  // canvas above the black one and set up, as its 0..100 range shows.
  m.model.ActivateLayer(layer);
  EXPECT_EQ(m.rig.manager.GetCurrentLayer(), layer);
  EXPECT_EQ(m.rig.canvas.GetImage()->GetPixel(40, 30), P(0, 255, 0, 255));
  EXPECT_EQ(layer->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mInMax, 100.0f);
}

// A layer kept by an undo step may outlive the model that hooked it.
TEST(LayersModel, HooksOutliveTheModel)
{
  StackRig rig(8, 8);
  Actions history;
  LayerBitmap* layer = rig.manager.AddNewBitmapLayer(ColorAuc());
  ParameterFloat* opacity = layer->GetParameters().GetFloat(LayerParameterIds::OPACITY);
  ParameterBool* visible = layer->GetParameters().GetBool(LayerParameterIds::VISIBLE);
  int heard = 0;
  // A manager-level listener counts parameter changes independently of the model.
  rig.manager.AddOnLayerParameterChanged([&heard](Parameter*) { ++heard; }, false);
  {
    // The model lives only in this block; its hooks on the layer must not act after it is gone.
    LayersModel model(&rig.manager, &history);
    model.SetupLayerParameters(layer);
    QSignalSpy cells(&model, &QAbstractItemModel::dataChanged);
    opacity->mValue = 0.25f;
    opacity->ProcessOnChange();
    ASSERT_EQ(cells.count(), 1) << "the living model shows the change";
  }
  heard = 0;
  int thumbnails = 0;
  // A thumbnail listener added after the model is gone.
  layer->GetThumbnail()->AddUpdateCallback([&thumbnails](Box const&) { ++thumbnails; }, false);
  opacity->mValue = 0.5f;
  opacity->ProcessOnChange();
  visible->mValue = false;
  visible->ProcessOnChange();
  layer->GetImage()->Update(Box(0, 0, 1, 1));
  // The layer's other listeners still hear, and nothing was recorded.
  EXPECT_EQ(heard, 2);
  // The one image update gives one thumbnail update.
  EXPECT_EQ(thumbnails, 1);
  EXPECT_EQ(history.GetCount(), 0);
  // The parameter values still reach the layer's fields.
  EXPECT_TRUE(layer->UpdateParameters());
  EXPECT_EQ(layer->GetImage()->mOpacity, 0.5f);
  EXPECT_FALSE(layer->mVisible);
}
