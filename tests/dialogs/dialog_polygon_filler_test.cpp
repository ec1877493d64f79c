/*
 * Checks the polygon filler dialog: the form it builds in code, how its Ok and Cancel buttons end
 * exec, the static PolygonsCount arithmetic, and the label it shows for the current layer's
 * stroke. The fixture wires a StubPainter to a layer manager holding one editable layer and a
 * flame brush. Each test sets the stroke's point count and the brush's particle count, points the
 * dialog's mpPainter at the painter, then drives the detail spin box, UpdatePolygonsCount or exec
 * and reads the labelPolygonsCount text. Without mpPainter, or without an editable stroke and a
 * brush, the label keeps the text it had.
 */
#include <limits>
#include <memory>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "brush_flame.h"
#include "canvas.h"
#include "dialog_polygon_filler.h"
#include "layer_editable.h"
#include "layer_manager.h"
#include "mouse.h"
#include "stub_painter.h"
#include "palette.h"
#include "viewport.h"

namespace {

// The count label's text before any count is shown; tests compare against it to prove the label
// was left alone.
const QString kInitialText = QStringLiteral("Total polygons:");

// Builds the full label text for a count so expectations compare whole strings, e.g. 3072000000 in
// the overflow test.
QString CountText(qint64 count)
{
  return QStringLiteral("Number of polygons to render: %1").arg(count);
}

// A painter without a flame brush: the interface's own answer.
class PainterWithoutBrush : public StubPainter
{
public:
  // Gives this painter the fixture's layers, so only the brush differs from the fixture's painter.
  explicit PainterWithoutBrush(LayerManager* pLayers) { mpLayerManager = pLayers; }
  // Answers with the base PainterQtInterface's GetBrushFlame instead of any brush the stub holds.
  BrushFlame* GetBrushFlame() override { return PainterQtInterface::GetBrushFlame(); }
};

// A painting core of one editable layer and a flame brush. With the chain's
// particle count c, one pass at detail d has c x 4^d polygons.
class PolygonFillerDialog : public ::testing::Test
{
protected:
  // Members are built in declaration order, so the canvas, mouse, viewport and palette exist
  // before the layer manager and brush take their addresses.
  PolygonFillerDialog()
    : mCanvas(64, 48), mLayers(&mCanvas, &mMouse, &mViewport), mBrush(&mMouse, &mViewport, &mPalette, &mLayers)
  {
    mViewport.SetCanvasSize(64, 48);
    // An id the manager will not hand out to the bitmap layers of the tests.
    mpEditable = new LayerEditable(64, 48, 50, &mMouse, &mViewport);
    // Position 0 then holds the editable layer, which LabelStaysWithoutAnEditableStroke selects
    // with SetCurrentLayer(0).
    mLayers.AddLayer(mpEditable, -1);
    mPainter.mpPalette = &mPalette;
    mPainter.mpLayerManager = &mLayers;
    mPainter.mpBrushFlame = &mBrush;
  }

  // Replaces the stroke with count default points; only the count matters, as the total uses count
  // - 2 passes.
  void SetPoints(std::size_t count) { mpEditable->GetEditorPath()->mPoints.assign(count, EditorPoint()); }

  // Sets the particle count c and runs ProcessOnChange and UpdateParameters so the brush's strings
  // take it; a pass at detail d then has c x 4^d polygons.
  void SetParticles(int count)
  {
    ParameterInt* p = mBrush.mStrings.mParameters.GetInt(StringsParameterIds::PART_NUM);
    p->mValue = count;
    p->ProcessOnChange();
    mBrush.mStrings.UpdateParameters();
  }

  // Widgets are found by the object names that WidgetsTextsAndOrder pins.
  QLabel* CountLabel() { return mDialog.findChild<QLabel*>("labelPolygonsCount"); }
  QSpinBox* Detail() { return mDialog.findChild<QSpinBox*>("spinboxDetail"); }

  Canvas mCanvas;
  Mouse mMouse;
  Viewport mViewport;
  Palette mPalette;
  LayerManager mLayers;
  BrushFlame mBrush;
  LayerEditable* mpEditable = nullptr;  // owned by the stack
  StubPainter mPainter;
  // Declared last, so it is destroyed first, before the painter and layers it points at.
  DialogPolygonFiller mDialog;
};

// Pins object names, texts, sizes and layout order: a vertical layout of the detail row, the count
// label, the note and the button box, the row framed by two expanding spacers.
TEST(PolygonFillerForm, WidgetsTextsAndOrder)
{
  DialogPolygonFiller dialog;
  EXPECT_EQ(dialog.objectName(), "DialogPolygonFiller");
  EXPECT_EQ(dialog.windowTitle(), "HiRes Renderer");
  EXPECT_EQ(dialog.size(), QSize(242, 163));
  // A new dialog has no painter, so it cannot count until a caller sets mpPainter.
  EXPECT_EQ(nullptr, dialog.mpPainter);

  auto* pTop = qobject_cast<QVBoxLayout*>(dialog.layout());
  ASSERT_NE(nullptr, pTop);
  EXPECT_EQ(pTop->objectName(), "verticalLayout");
  ASSERT_EQ(4, pTop->count());

  auto* pRow = qobject_cast<QHBoxLayout*>(pTop->itemAt(0)->layout());
  ASSERT_NE(nullptr, pRow);
  EXPECT_EQ(pRow->objectName(), "horizontalLayout");
  ASSERT_EQ(4, pRow->count());
  for (int i : {0, 3}) {
    QSpacerItem* pSpacer = pRow->itemAt(i)->spacerItem();
    ASSERT_NE(nullptr, pSpacer) << i;
    EXPECT_EQ(pSpacer->sizeHint(), QSize(40, 20));
    EXPECT_EQ(pSpacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(pSpacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
  }
  auto* pLabel = qobject_cast<QLabel*>(pRow->itemAt(1)->widget());
  ASSERT_NE(nullptr, pLabel);
  EXPECT_EQ(pLabel->objectName(), "label");
  EXPECT_EQ(pLabel->text(), "Detail:");
  auto* pSpin = qobject_cast<QSpinBox*>(pRow->itemAt(2)->widget());
  ASSERT_NE(nullptr, pSpin);
  EXPECT_EQ(pSpin->objectName(), "spinboxDetail");
  EXPECT_EQ(pSpin->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
  EXPECT_EQ(pSpin->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(1, pSpin->minimum());
  EXPECT_EQ(5, pSpin->maximum());
  // The spin box starts at its minimum, and GetDetail reads that value back.
  EXPECT_EQ(1, pSpin->value());
  EXPECT_EQ(1, dialog.GetDetail());

  auto* pCount = qobject_cast<QLabel*>(pTop->itemAt(1)->widget());
  ASSERT_NE(nullptr, pCount);
  EXPECT_EQ(pCount->objectName(), "labelPolygonsCount");
  EXPECT_EQ(pCount->text(), kInitialText);
  EXPECT_EQ(pCount->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);

  auto* pNote = qobject_cast<QLabel*>(pTop->itemAt(2)->widget());
  ASSERT_NE(nullptr, pNote);
  EXPECT_EQ(pNote->objectName(), "label_2");
  EXPECT_EQ(pNote->text(), "HiRes renderer is a polygonal renderer. The result may look differently than Normal or "
                           "SuperSmooth Antialiasing.");
  EXPECT_EQ(pNote->alignment(), Qt::AlignCenter);
  EXPECT_TRUE(pNote->wordWrap());

  auto* pButtons = qobject_cast<QDialogButtonBox*>(pTop->itemAt(3)->widget());
  ASSERT_NE(nullptr, pButtons);
  EXPECT_EQ(pButtons->objectName(), "buttonBox");
  EXPECT_EQ(pButtons->orientation(), Qt::Horizontal);
  EXPECT_EQ(pButtons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_TRUE(pButtons->centerButtons());

  // Tab order: from the spin box (with its editor) the next widget that takes
  // the tab focus is in the button box.
  QWidget* pNext = pSpin->nextInFocusChain();
  // Skips the spin box's own children, such as its line edit, and widgets without tab focus;
  // stopping when the chain wraps back to the spin box keeps the loop finite.
  while (pNext != pSpin && (pSpin->isAncestorOf(pNext) || !(pNext->focusPolicy() & Qt::TabFocus)))
    pNext = pNext->nextInFocusChain();
  EXPECT_TRUE(pButtons->isAncestorOf(pNext)) << pNext->objectName().toStdString();
}

TEST(PolygonFillerForm, ButtonsAcceptAndReject)
{
  // Ok must accept and emit accepted once; Cancel must reject and emit nothing.
  for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
    DialogPolygonFiller dialog;
    int accepted = 0;
    QObject::connect(&dialog, &QDialog::accepted, [&] { ++accepted; });
    QPushButton* pButton = dialog.findChild<QDialogButtonBox*>("buttonBox")->button(which);
    ASSERT_NE(nullptr, pButton);
    // Posts the click so it runs once exec has started its event loop; a click before exec would
    // leave exec waiting.
    QTimer::singleShot(0, pButton, &QPushButton::click);
    const int result = dialog.exec();
    const bool ok = which == QDialogButtonBox::Ok;
    EXPECT_EQ(ok ? QDialog::Accepted : QDialog::Rejected, result);
    EXPECT_EQ(ok ? 1 : 0, accepted);
  }
}

// PolygonsCount is (points - 2) x perPass in 64 bits, and 0 below three points: 12 x 30 gives 10 x
// 30 = 300, and 4 points with INT_MAX per pass give 2 x INT_MAX, beyond int.
TEST(PolygonFillerCount, WholeStrokeIsPassesTimesPolygonsPerPass)
{
  struct Case
  {
    qint64 points;
    int perPass;
    qint64 expected;
  };
  const int intMax = std::numeric_limits<int>::max();
  const Case cases[] = {
    {12, 30, 300},
    {3, 7, 7},
    {2, 30, 0},
    {1, 30, 0},
    {0, 30, 0},
    {3, intMax, intMax},
    {4, intMax, 2 * static_cast<qint64>(intMax)},
    {100002, 307200, 30720000000},
  };
  for (Case const& c : cases)
    EXPECT_EQ(c.expected, DialogPolygonFiller::PolygonsCount(c.points, c.perPass)) << c.points << " x " << c.perPass;
}

// 12 points and 100 particles at detail 1 give 10 passes of 100 x 4 = 400 polygons; 50 points and
// 7 particles at detail 3 give 48 x 7 x 64.
TEST_F(PolygonFillerDialog, ShowsTheStrokesPolygonsAtTheChosenDetail)
{
  struct Case
  {
    std::size_t points;
    int particles;
    int detail;
    qint64 expected;
  };
  const Case cases[] = {
    {12, 100, 1, 10 * 400},
    {12, 30, 2, 10 * 480},
    {3, 1, 1, 4},
    {50, 7, 3, 48 * 7 * 64},
  };
  mDialog.mpPainter = &mPainter;
  for (Case const& c : cases) {
    SetPoints(c.points);
    SetParticles(c.particles);
    Detail()->setValue(c.detail);
    // Counts explicitly because setValue emits no change when the value stays the same, as with
    // detail 1 in the first case.
    mDialog.UpdatePolygonsCount();
    EXPECT_EQ(CountText(c.expected), CountLabel()->text()) << c.points << " points, detail " << c.detail;
    EXPECT_EQ(c.detail, mDialog.GetDetail());
  }
}

// Moving the spin box recounts with no UpdatePolygonsCount call: 12 points and 30 particles at
// detail 2 show 10 x 30 x 16 = 4800.
TEST_F(PolygonFillerDialog, ChangingTheDetailRecounts)
{
  SetPoints(12);
  SetParticles(30);
  mDialog.mpPainter = &mPainter;
  Detail()->setValue(2);
  EXPECT_EQ(CountText(10 * 30 * 16), CountLabel()->text());
  Detail()->setValue(1);
  EXPECT_EQ(CountText(10 * 30 * 4), CountLabel()->text());
  // Out of range values are held to 1 to 5.
  Detail()->setValue(9);
  EXPECT_EQ(5, mDialog.GetDetail());
  Detail()->setValue(0);
  EXPECT_EQ(1, mDialog.GetDetail());
}

// exec refreshes the label: before it the initial text stays; after it 12 points and 30 particles
// at detail 1 show 10 x 120 = 1200.
TEST_F(PolygonFillerDialog, OpeningRecountsAndKeepsTheDetail)
{
  SetPoints(12);
  SetParticles(30);
  mDialog.mpPainter = &mPainter;
  EXPECT_EQ(kInitialText, CountLabel()->text());
  // Rejects as soon as exec's event loop runs, so exec returns with no user.
  QTimer::singleShot(0, &mDialog, &QDialog::reject);
  EXPECT_EQ(QDialog::Rejected, mDialog.exec());
  EXPECT_EQ(CountText(10 * 120), CountLabel()->text());

  // The stroke grew while the dialog was closed; the next opening shows it,
  // at the detail chosen last.
  Detail()->setValue(3);
  SetPoints(22);
  QTimer::singleShot(0, &mDialog, &QDialog::reject);
  mDialog.exec();
  EXPECT_EQ(3, mDialog.GetDetail());
  // 22 points at the kept detail 3 give 20 passes of 30 x 64.
  EXPECT_EQ(CountText(20 * 30 * 64), CountLabel()->text());
}

// Under three points there is no pass, so the label shows 0 instead of keeping older text.
TEST_F(PolygonFillerDialog, FewerThanThreePointsShowZero)
{
  mDialog.mpPainter = &mPainter;
  for (std::size_t points : {0u, 1u, 2u}) {
    SetPoints(points);
    mDialog.UpdatePolygonsCount();
    EXPECT_EQ(CountText(0), CountLabel()->text()) << points;
  }
}

// 10002 points make 10000 passes of 300 x 4^5 = 307200, so 3072000000 in all, above the int
// maximum of 2147483647; the product must be formed in 64 bits.
TEST_F(PolygonFillerDialog, LongStrokeAtHighDetailDoesNotOverflow)
{
  mDialog.mpPainter = &mPainter;
  SetPoints(10002);
  SetParticles(300);
  Detail()->setValue(5);  // 300 x 1024 polygons per pass
  EXPECT_EQ(CountText(qint64(10000) * 307200), CountLabel()->text());
  // Spelled out so a count that wrapped to a negative int fails here as well.
  EXPECT_EQ(QStringLiteral("Number of polygons to render: 3072000000"), CountLabel()->text());
}

// No painter, a bitmap layer, a painter without the brush and a manager without layers each leave
// the label as it was, whether initial or already counted.
TEST_F(PolygonFillerDialog, LabelStaysWithoutAnEditableStroke)
{
  SetPoints(12);
  // No painter.
  mDialog.UpdatePolygonsCount();
  Detail()->setValue(2);
  QTimer::singleShot(0, &mDialog, &QDialog::reject);
  mDialog.exec();
  EXPECT_EQ(kInitialText, CountLabel()->text());

  // A bitmap layer current, from the start and after a count was shown.
  mLayers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
  ASSERT_EQ(LayerType::BITMAP, mLayers.GetCurrentLayer()->GetType());
  mDialog.mpPainter = &mPainter;
  mDialog.UpdatePolygonsCount();
  EXPECT_EQ(kInitialText, CountLabel()->text());
  // Position 0 holds the editable layer, so this shows a real count that the later steps must
  // keep.
  mLayers.SetCurrentLayer(0);
  mDialog.UpdatePolygonsCount();
  const QString shown = CountLabel()->text();
  EXPECT_NE(kInitialText, shown);
  mLayers.SetCurrentLayer(1);
  SetPoints(40);
  // This recount runs against the bitmap layer, so the earlier count must stay.
  Detail()->setValue(3);
  EXPECT_EQ(shown, CountLabel()->text());

  // A painter without a flame brush, and a core without layers.
  PainterWithoutBrush noBrush(&mLayers);
  mLayers.SetCurrentLayer(0);
  mDialog.mpPainter = &noBrush;
  mDialog.UpdatePolygonsCount();
  EXPECT_EQ(shown, CountLabel()->text());
  // A manager with no layers has no current layer to count from.
  LayerManager empty(&mCanvas, &mMouse, &mViewport);
  mPainter.mpLayerManager = &empty;
  mDialog.mpPainter = &mPainter;
  mDialog.UpdatePolygonsCount();
  EXPECT_EQ(shown, CountLabel()->text());
}

// A LayerEditable reports EDITABLE directly and through Layer yet casts to LayerBitmap; built with
// id 3 it is named Layer 4 and starts with an empty stroke tied to the given viewport and mouse.
TEST(LayerEditable, IsABitmapLayerWithAnEmptyStroke)
{
  Mouse mouse;
  Viewport viewport;
  LayerEditable layer(16, 8, 3, &mouse, &viewport);
  EXPECT_EQ(LayerType::EDITABLE, layer.GetType());
  EXPECT_EQ(LayerType::EDITABLE, static_cast<Layer&>(layer).GetType());
  EXPECT_NE(nullptr, dynamic_cast<LayerBitmap*>(static_cast<Layer*>(&layer)));
  EXPECT_EQ("Layer 4", layer.mName);
  ASSERT_NE(nullptr, layer.GetEditorPath());
  EXPECT_TRUE(layer.GetEditorPath()->mPoints.empty());
  EXPECT_EQ(&viewport, layer.GetEditorPath()->mViewport);
  EXPECT_EQ(&mouse, layer.mpMouse);

  // Clearing empties both the pixels and the stroke.
  layer.GetImage()->GetPixel(2, 2) = ColorAucPremul(9, 9, 9, 9);
  layer.GetEditorPath()->mPoints.resize(5);
  layer.Clear();
  EXPECT_EQ(ColorAucPremul(0, 0, 0, 0), layer.GetImage()->GetPixel(2, 2));
  EXPECT_TRUE(layer.GetEditorPath()->mPoints.empty());
}

}  // namespace
