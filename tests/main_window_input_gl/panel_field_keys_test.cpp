// The undo and redo keys typed while a panel's number field has the focus.
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>

#include "panel_layers.h"
#include "layers_view.h"
#include "pointer_fixture.h"

namespace
{
class PanelFieldKeys : public PointerFixture
{
protected:
  QSpinBox* OpacityField() { return mpWindow->GetPanelLayers()->findChild<QSpinBox*>(QStringLiteral("spinboxOpacity")); }

  float Opacity(Layer* pLayer)
  {
    return static_cast<LayerBitmap*>(pLayer)->GetParameters().GetFloat(LayerParameterIds::OPACITY)->mValue;
  }
};

// Once the layers panel's opacity field has committed a value, Ctrl+Z and
// Ctrl+Shift+Z undo and redo the artwork as the Edit menu does; while it is
// being typed in, they stay with the field.
TEST_F(PanelFieldKeys, CommittedFieldsPassUndoAndRedoToTheWindow)
{
  mpWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mpWindow.get(), kWaitLimitMs));
  Layer* pLayer = Layers()->GetCurrentLayer();
  ASSERT_NE(nullptr, pLayer);
  ASSERT_EQ(LayerType::BITMAP, pLayer->GetType());
  // As a click on the canvas does: the field works on the selected rows.
  mpWindow->GetPanelLayers()->SelectCurrentLayer();
  ASSERT_TRUE(TickUntil([this] { return !mpWindow->GetPanelLayers()->GetLayersView()->GetSelectedRows().empty(); }));
  QSpinBox* pField = OpacityField();
  ASSERT_NE(nullptr, pField);
  QAction* pUndo = Entry("&Undo");
  ASSERT_NE(nullptr, pUndo);
  QSignalSpy undone(pUndo, &QAction::triggered);
  pField->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(TickUntil([pField] { return pField->hasFocus(); }));

  struct Case
  {
    const char* name;
    std::function<void()> commit;  // with the field at 100
    int shown;                     // by the field afterwards
  };
  const Case cases[] = {
    {"typed and Return",
     [pField] {
       pField->selectAll();
       QTest::keyClick(pField, Qt::Key_7);
       QTest::keyClick(pField, Qt::Key_Return);
     },
     7},
    {"stepped down with the arrow key", [pField] { QTest::keyClick(pField, Qt::Key_Down); }, 99},
    {"typed, then stepped up with the wheel",
     [pField] {
       pField->selectAll();
       QTest::keyClick(pField, Qt::Key_5);
       // One notch up with the pointer over the field.
       const QPoint centre = pField->rect().center();
       QWheelEvent wheel(centre, pField->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
       QApplication::sendEvent(pField, &wheel);
     },
     6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(100, pField->value());
    const float before = Opacity(pLayer);
    const int position = Canvas()->GetActions()->GetCurrentIndex();
    c.commit();
    ASSERT_EQ(c.shown, pField->value());
    ASSERT_EQ(position + 1, Canvas()->GetActions()->GetCurrentIndex()) << "the change is one undo step";
    const float changed = Opacity(pLayer);
    ASSERT_NE(before, changed);
    ASSERT_TRUE(pField->hasFocus());

    QTest::keyClick(pField, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(Ticks());
    EXPECT_EQ(before, Opacity(pLayer)) << "Ctrl+Z undoes the change";
    EXPECT_EQ(100, pField->value());
    QTest::keyClick(pField, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(Ticks());
    EXPECT_EQ(changed, Opacity(pLayer)) << "Ctrl+Shift+Z redoes it";
    EXPECT_EQ(c.shown, pField->value());
    // Back to the start for the next case.
    pUndo->trigger();
    ASSERT_TRUE(Ticks());
    ASSERT_EQ(before, Opacity(pLayer));
  }

  // Half-typed: the keys undo the field's own text, not the artwork.
  const int triggered = undone.count();
  pField->selectAll();
  QTest::keyClick(pField, Qt::Key_Backspace);
  QTest::keyClick(pField, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(triggered, undone.count());
  EXPECT_EQ(QStringLiteral("100"), pField->text()) << "the field's text undo brings the erased text back";
}
// A click on a field's step button commits it as the arrow keys do: the
// colour panel's hue field, typed in and stepped up with the mouse, passes
// Ctrl+Z on to the window's Undo.
TEST_F(PanelFieldKeys, AClickOnAStepButtonCommitsTheField)
{
  mpWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mpWindow.get(), kWaitLimitMs));
  auto* pField = mpWindow->findChild<QSpinBox*>(QStringLiteral("spinboxHue"));
  ASSERT_NE(nullptr, pField);
  ASSERT_TRUE(pField->isVisible());
  ASSERT_NE(QAbstractSpinBox::NoButtons, pField->buttonSymbols());
  QAction* pUndo = Entry("&Undo");
  ASSERT_NE(nullptr, pUndo);
  QSignalSpy undone(pUndo, &QAction::triggered);
  pField->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(TickUntil([pField] { return pField->hasFocus(); }));

  pField->selectAll();
  QTest::keyClicks(pField, QStringLiteral("12"));
  QStyleOptionSpinBox option;
  option.initFrom(pField);
  option.buttonSymbols = pField->buttonSymbols();
  option.frame = pField->hasFrame();
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxEditField;
  option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
  const QRect up = pField->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, pField);
  ASSERT_FALSE(up.isEmpty());
  QTest::mouseClick(pField, Qt::LeftButton, Qt::NoModifier, up.center());
  ASSERT_EQ(13, pField->value());
  ASSERT_TRUE(pField->hasFocus());

  QTest::keyClick(pField, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(Ticks());
  EXPECT_EQ(1, undone.count()) << "Ctrl+Z reaches the window's Undo";
}
} // namespace
