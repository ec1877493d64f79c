/*
 * Tests the glow and blur effect dialogs against a bitmap layer of noise on a core rig, comparing
 * the layer's bytes with reference filters. Each test opens a dialog through the modal driver,
 * then calls core.Tick, because the core applies a preview, commit or restore only during a tick.
 * The fixture keeps the layer's starting bytes and counts canvas updates, so a test can check
 * previews, undo steps, the released backup and how many compositions one tick caused. A stroke
 * repaint thread marked active shows that these steps wait while a repaint pass counts as running.
 */
#include <memory>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "dialog_effect_blur.h"
#include "dialog_effect_glow.h"
#include "image_effects.h"
#include "image_effects_reference.h"
#include "stroke_repaint_thread.h"
#include "image_noise.h"
#include "modal_dialog_driver.h"
#include "painter_core_rig.h"
#include "singleton.h"

using reference::Bytes;

namespace {

// A small canvas keeps the reference filters and the byte comparisons fast; the layer and the
// expected images all share these sizes.
constexpr int kW = 32;
constexpr int kH = 24;

// Maps a strength slider value to the filter strength through the effects singleton; the tests
// then check the mapping itself, for example 33 gives 0.495.
float Strength(int slider)
{
  return ImageEffects::GetInstance().StrengthFromInterface(slider);
}

// One bitmap layer of noise on a core driven tick by tick; the dialogs run
// through the modal seam, which shows them and returns as a modal loop that
// is still running would leave them.
class EffectDialogs : public ::testing::Test
{
protected:
  EffectDialogs() : core(kW, kH)
  {
    layer = core.layers.AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    // The layer is filled with premultiplied noise and marked updated over its whole box, so every
    // filter has varied pixels to change and the saved original matches what the core sees.
    FillPremultipliedNoise(*layer->GetImage(), 3);
    layer->GetImage()->Update(layer->GetImage()->GetWholeBox());
    original = Layer();
    // Counts each canvas update, so a test can tell how many compositions a tick caused.
    core.canvas.GetImage()->AddUpdateCallback([this](BoundingBox<int> const&) { ++compositions; }, false);
  }

  Bytes Layer() const { return reference::BytesOf(*layer->GetImage()); }
  Bytes Glowed(int radiusSlider, int strengthSlider) const
  {
    // The radius slider is halved by integer division before it reaches the reference glow: 12
    // gives 6, 30 gives 15, and 4 gives 2.
    return reference::Glow(original, kW, kH, Strength(strengthSlider), radiusSlider / 2);
  }

  void Open(DialogEffect& dialog)
  {
    // The queued callback shows the dialog once exec starts; exec then returns with the dialog
    // still open, so the test goes on to drive it with ticks and button clicks.
    driver.Queue([](QDialog& d) { d.show(); });
    dialog.exec();
  }

  template <typename Dialog>
  QSpinBox* Spin(Dialog& d, const char* name)
  {
    // The template keyword is needed because Dialog is a template parameter: without it the <
    // after findChild would parse as a less-than.
    return d.template findChild<QSpinBox*>(name);
  }
  QCheckBox* Preview(QDialog& d) { return d.findChild<QCheckBox*>("checkboxPreview"); }
  void Ok(QDialog& d) { d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click(); }
  void Cancel(QDialog& d) { d.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click(); }

  PainterCoreRig core;
  LayerBitmap* layer = nullptr;
  Bytes original;
  int compositions = 0;
  ModalDialogDriver driver;
};

}  // namespace

TEST_F(EffectDialogs, GlowOpensWithItsDefaultsPreviewed)
{
  DialogEffectGlow dialog;
  dialog.SetPainter(&core);
  EXPECT_EQ(Spin(dialog, "spinboxRadius")->value(), 12);
  EXPECT_EQ(Spin(dialog, "spinboxStrength")->value(), 33);
  EXPECT_FLOAT_EQ(Strength(33), 0.495f);
  EXPECT_TRUE(Preview(dialog)->isChecked());

  Open(dialog);
  EXPECT_EQ(Layer(), original) << "nothing changes outside a tick";
  // The first tick takes the backup and renders the preview with the default values.
  core.Tick();
  EXPECT_EQ(core.bitmapBegins, 1);
  ASSERT_NE(dialog.GetBackup(), nullptr);
  EXPECT_EQ(reference::BytesOf(*dialog.GetBackup()), original);
  EXPECT_EQ(Layer(), Glowed(12, 33));
  EXPECT_GE(compositions, 1);
  Cancel(dialog);
  core.Tick();
}

TEST_F(EffectDialogs, PreviewOffShowsTheLayerAndOnAppliesTheCurrentValues)
{
  DialogEffectGlow dialog;
  dialog.SetPainter(&core);
  Open(dialog);
  core.Tick();
  Preview(dialog)->setChecked(false);
  core.Tick();
  EXPECT_EQ(Layer(), original);
  Spin(dialog, "spinboxRadius")->setValue(30);
  core.Tick();
  EXPECT_EQ(Layer(), original) << "no preview, no change";
  Preview(dialog)->setChecked(true);
  core.Tick();
  EXPECT_EQ(Layer(), Glowed(30, 33));
  Cancel(dialog);
  core.Tick();
}

TEST_F(EffectDialogs, OkKeepsTheGlowAsOneUndoStep)
{
  DialogEffectGlow dialog;
  dialog.SetPainter(&core);
  Open(dialog);
  core.Tick();
  const Bytes glowed = Layer();
  Ok(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  core.Tick();
  EXPECT_EQ(Layer(), glowed);
  EXPECT_EQ(core.bitmapEnds, 1);
  ASSERT_EQ(core.actions.GetCount(), 1);
  EXPECT_EQ(dialog.GetBackup(), nullptr);
  EXPECT_EQ(Singleton<Image>::GetInstance()->GetPixelsCount(), 0) << "the glow's copy is released";

  ASSERT_NE(core.actions.Undo(), nullptr);
  EXPECT_EQ(Layer(), original);
  ASSERT_NE(core.actions.Redo(), nullptr);
  EXPECT_EQ(Layer(), glowed);
}

// With Preview off the layer shows the original until OK, which applies the
// values once and records one step.
TEST_F(EffectDialogs, OkWithPreviewOffAppliesOnce)
{
  DialogEffectGlow dialog;
  dialog.SetPainter(&core);
  Open(dialog);
  core.Tick();
  Preview(dialog)->setChecked(false);
  Spin(dialog, "spinboxStrength")->setValue(80);
  core.Tick();
  EXPECT_EQ(Layer(), original);
  Ok(dialog);
  core.Tick();
  EXPECT_EQ(Layer(), Glowed(12, 80));
  ASSERT_EQ(core.actions.GetCount(), 1);
  core.actions.Undo();
  EXPECT_EQ(Layer(), original);
}

TEST_F(EffectDialogs, CancelPutsTheLayerBackAndRecordsNothing)
{
  DialogEffectGlow dialog;
  dialog.SetPainter(&core);
  Open(dialog);
  core.Tick();
  ASSERT_NE(Layer(), original);
  Cancel(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  core.Tick();
  EXPECT_EQ(Layer(), original);
  EXPECT_EQ(core.bitmapEnds, 0);
  EXPECT_EQ(core.actions.GetCount(), 0);
  EXPECT_EQ(dialog.GetBackup(), nullptr);
}

TEST_F(EffectDialogs, ChangesWithinOneTickFilterOnceWithTheLastValues)
{
  DialogEffectGlow dialog;
  dialog.SetPainter(&core);
  Open(dialog);
  core.Tick();
  // Resets the counter so that only the compositions from the next tick are counted.
  compositions = 0;
  Spin(dialog, "spinboxRadius")->setValue(20);
  Spin(dialog, "spinboxRadius")->setValue(22);
  Spin(dialog, "spinboxStrength")->setValue(50);
  core.Tick();
  // The three changes are merged, so the next tick runs the glow only once, with radius 22 and
  // strength 50.
  EXPECT_EQ(compositions, 1);
  EXPECT_EQ(Layer(), Glowed(22, 50));
  Cancel(dialog);
  core.Tick();
}

// The steps compose into the canvas, as the stroke re-render thread does:
// while it runs they wait, and then run in the order they were posted.
TEST_F(EffectDialogs, StepsWaitWhileTheStrokeRepaintThreadRuns)
{
  // A thread that counts as busy without running: what a pass in progress
  // looks like to the idle test.
  StrokeRepaintThread busy(&core);
  // Setting the flag without starting the thread makes it look busy to the core's idle check.
  busy.mActive = true;
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    DialogEffectGlow dialog;
    dialog.SetPainter(&core);
    // While this thread is set, the two ticks below must leave the layer, the backup and the begin
    // count alone.
    core.mpStrokeRepaintThread = &busy;
    Open(dialog);
    Spin(dialog, "spinboxRadius")->setValue(4);
    if (accept)
      Ok(dialog);
    else
      Cancel(dialog);
    core.Tick();
    core.Tick();
    EXPECT_EQ(Layer(), original);
    EXPECT_EQ(core.bitmapBegins, 0);
    EXPECT_EQ(dialog.GetBackup(), nullptr);

    // Once the thread is cleared, one tick runs both the opening step and the finishing step, so
    // the backup is already released afterwards.
    core.mpStrokeRepaintThread = nullptr;
    core.Tick();
    EXPECT_EQ(core.bitmapBegins, 1);
    EXPECT_EQ(dialog.GetBackup(), nullptr) << "opened, then finished";
    EXPECT_EQ(Layer(), accept ? Glowed(4, 33) : original);
    EXPECT_EQ(core.actions.GetCount(), accept ? 1 : 0);
    // Undoing and clearing the recorded step, and resetting bitmapBegins, leaves the core as the
    // next pass of the loop expects it.
    if (accept) {
      core.actions.Undo();
      core.actions.Clear();
    }
    core.bitmapBegins = 0;
  }
}

TEST_F(EffectDialogs, ReopensWithTheLastValuesPreviewAndPosition)
{
  DialogEffectGlow dialog;
  dialog.SetPainter(&core);
  Open(dialog);
  core.Tick();
  Spin(dialog, "spinboxRadius")->setValue(40);
  Spin(dialog, "spinboxStrength")->setValue(70);
  Preview(dialog)->setChecked(false);
  dialog.move(140, 60);
  Cancel(dialog);
  core.Tick();
  EXPECT_EQ(dialog.GetRememberedPosition(), QPoint(140, 60));

  // Moving the dialog away first shows that Open restores the remembered position and does not
  // simply keep where the dialog was.
  dialog.move(0, 0);
  Open(dialog);
  EXPECT_EQ(dialog.pos(), QPoint(140, 60));
  EXPECT_EQ(Spin(dialog, "spinboxRadius")->value(), 40);
  EXPECT_EQ(Spin(dialog, "spinboxStrength")->value(), 70);
  EXPECT_FALSE(Preview(dialog)->isChecked());
  core.Tick();
  ASSERT_NE(dialog.GetBackup(), nullptr);
  EXPECT_EQ(Layer(), original) << "preview off";
  Cancel(dialog);
  core.Tick();
}

TEST_F(EffectDialogs, ClosesAtOnceWithoutAPainterOrAnArtwork)
{
  {
    DialogEffectGlow dialog;
    Open(dialog);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  {
    DialogEffectBlur dialog;
    dialog.SetPainter(&core);
    // With no artwork the dialog closes at once; the tick after the flag is set back shows that no
    // step was queued.
    core.mArtworkInitialized = false;
    Open(dialog);
    EXPECT_FALSE(dialog.isVisible());
    core.mArtworkInitialized = true;
    core.Tick();
    EXPECT_EQ(core.bitmapBegins, 0);
    EXPECT_EQ(Layer(), original);
  }
}

TEST_F(EffectDialogs, BlurBlursTwiceAndRadiusZeroChangesNothing)
{
  DialogEffectBlur dialog;
  dialog.SetPainter(&core);
  EXPECT_EQ(dialog.findChild<QSpinBox*>("spinboxStrength"), nullptr);
  Open(dialog);
  core.Tick();
  // The default radius slider 12 halves to 6, and the blur is applied twice.
  EXPECT_EQ(Layer(), reference::Blur(reference::Blur(original, kW, kH, 6), kW, kH, 6));
  Spin(dialog, "spinboxRadius")->setValue(0);
  core.Tick();
  EXPECT_EQ(Layer(), original);
  // Slider 3 halves to 1 by integer division, which is why the expected blur below uses 1.
  Spin(dialog, "spinboxRadius")->setValue(3);
  Ok(dialog);
  core.Tick();
  EXPECT_EQ(Layer(), reference::Blur(reference::Blur(original, kW, kH, 1), kW, kH, 1));
  ASSERT_EQ(core.actions.GetCount(), 1);
  core.actions.Undo();
  EXPECT_EQ(Layer(), original);
}

TEST_F(EffectDialogs, GlowWithRadiusZeroAddsTheScaledLayerItself)
{
  DialogEffectGlow dialog;
  dialog.SetPainter(&core);
  Open(dialog);
  Spin(dialog, "spinboxRadius")->setValue(0);
  core.Tick();
  // With radius 0 the reference glow adds the layer scaled by the strength, with no spread.
  EXPECT_EQ(Layer(), reference::Glow(original, kW, kH, Strength(33), 0));
  Cancel(dialog);
  core.Tick();
}
