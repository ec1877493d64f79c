/*
 * Tests EditorPathPaintParams, a snapshot of a brush's flame and strings parameter sets together
 * with a gradient, a basic colour and a use-gradient flag. Set copies everything from a live
 * FlameBrushRig and marks the snapshot valid, while UpdateFrom refreshes values and ranges but
 * leaves validity alone. Copies and assignment give independent parameter objects. ApplyToPainter
 * writes the stored values into the painter's brush, setting the follow mode before the other
 * values and announcing the change once while notifications are muted; RecordingPainter records
 * those calls. The stream operator lists everything as text.
 */
#include <sstream>
#include <string>

#include <QColor>

#include <gtest/gtest.h>

#include "editor_path_paint_params.h"
#include "editors_test_support.h"
#include "flame_brush_rig.h"

using editors_test::RecordingPainter;
using Ids = BrushFlameParameterIds;
using ChainIds = StringsParameterIds;

namespace {

// Takes the rig's live flame and strings parameter sets so each test only varies the gradient,
// colour and flag.
void Snapshot(EditorPathPaintParams& params, FlameBrushRig& rig, Gradient const& gradient, QColor const& basic,
              bool useGradient)
{
  params.Set(rig.flame->mParameters, rig.flame->mStrings.mParameters, gradient, basic, useGradient);
}

// Returns the float held inside the snapshot, not the live brush's one.
ParameterFloat* StoredFloat(EditorPathPaintParams& params, Ids::Enum id)
{
  return params.mBrushFlameParameters.GetFloat(id);
}

}  // namespace

TEST(EditorPathPaintParams, StartsEmptyAndInvalid)
{
  // A default snapshot holds no parameters, a fully transparent colour and no validity.
  EditorPathPaintParams params;
  EXPECT_FALSE(params.mValid);
  EXPECT_TRUE(params.mBrushFlameParameters.mMap.empty());
  EXPECT_TRUE(params.mStringsParameters.mMap.empty());
  EXPECT_EQ(params.mBasicColor, QColor(0, 0, 0, 0));
  EXPECT_FALSE(params.mUseGradient);
}

TEST(EditorPathPaintParams, ASnapshotIgnoresLaterChangesAndTellsNobody)
{
  FlameBrushRig rig;
  int liveCalls = 0;
  // Counts notifications from the live opacity parameter.
  rig.Float(Ids::OPACITY)->mOnChangeCallbacks.Add([&liveCalls](Parameter*) { ++liveCalls; });
  Gradient gradient(QColor(255, 0, 0));
  int stopCalls = 0;
  gradient.AddColorChangedCallback([&stopCalls](int, QColor) { ++stopCalls; }, false);

  EditorPathPaintParams params;
  // The snapshot clones each live parameter, so both maps match the live sizes.
  Snapshot(params, rig, gradient, QColor(10, 20, 30), true);
  EXPECT_TRUE(params.mValid);
  EXPECT_TRUE(params.mUseGradient);
  EXPECT_EQ(params.mBasicColor, QColor(10, 20, 30));
  EXPECT_EQ(params.mGradient.mStopColors, gradient.mStopColors);
  EXPECT_EQ(params.mBrushFlameParameters.mMap.size(), rig.flame->mParameters.mMap.size());
  EXPECT_EQ(params.mStringsParameters.mMap.size(), rig.flame->mStrings.mParameters.mMap.size());

  // The live brush changes; the snapshot keeps its value.
  FlameBrushRig::Set(rig.Float(Ids::OPACITY), 0.8f);
  // The snapshot still holds 0.3, the opacity the rig had when Set ran, and it is a separate
  // object.
  EXPECT_EQ(StoredFloat(params, Ids::OPACITY)->mValue, 0.3f);
  EXPECT_NE(StoredFloat(params, Ids::OPACITY), rig.Float(Ids::OPACITY));

  // Changing the snapshot reaches none of the live listeners.
  liveCalls = 0;
  FlameBrushRig::Set(StoredFloat(params, Ids::OPACITY), 0.1f);
  params.mGradient.SetColor(0, QColor(1, 2, 3));
  EXPECT_EQ(liveCalls, 0);
  EXPECT_EQ(stopCalls, 0);
  // The live value is still the 0.8 it was given, untouched by the snapshot's 0.1.
  EXPECT_EQ(rig.Float(Ids::OPACITY)->mValue, 0.8f);
}

TEST(EditorPathPaintParams, UpdateFromRefreshesValuesAndRangesButNotValidity)
{
  FlameBrushRig rig;
  EditorPathPaintParams params;
  // On an empty snapshot UpdateFrom fills the maps, as FADE shows, yet leaves mValid false.
  params.UpdateFrom(rig.flame->mParameters, rig.flame->mStrings.mParameters, Gradient(QColor(0, 0, 255)),
                    QColor(5, 6, 7), false);
  EXPECT_FALSE(params.mValid) << "only Set validates";
  ASSERT_NE(params.mBrushFlameParameters.Get(Ids::FADE), nullptr);

  ParameterFloat* pLive = rig.Float(Ids::FADE);
  // The live range is widened to 20 and 15 is set; the stored copy must take both the new maximum
  // and the value.
  pLive->mOutMax = 20.0f;
  pLive->mInMax = 20.0f;
  FlameBrushRig::Set(pLive, 15.0f);
  // Set by hand to show that UpdateFrom neither clears nor sets the flag.
  params.mValid = true;
  params.UpdateFrom(rig.flame->mParameters, rig.flame->mStrings.mParameters, Gradient(QColor(0, 0, 255)),
                    QColor(9, 9, 9), true);
  ParameterFloat* pStored = StoredFloat(params, Ids::FADE);
  EXPECT_EQ(pStored->mOutMax, 20.0f);
  EXPECT_EQ(pStored->mValue, 15.0f);
  EXPECT_TRUE(params.mValid);
  EXPECT_TRUE(params.mUseGradient);
  EXPECT_EQ(params.mBasicColor, QColor(9, 9, 9));
}

TEST(EditorPathPaintParams, CopiesAreDeepAndAssignmentReplacesEverything)
{
  FlameBrushRig rig;
  EditorPathPaintParams source;
  Snapshot(source, rig, Gradient(QColor(0, 255, 0)), QColor(1, 2, 3), false);

  EditorPathPaintParams copy(source);
  EXPECT_TRUE(copy.mValid);
  // Different pointers for the same id show each copy owns its own parameters.
  EXPECT_NE(copy.mBrushFlameParameters.Get(Ids::OPACITY), source.mBrushFlameParameters.Get(Ids::OPACITY));
  EXPECT_EQ(StoredFloat(copy, Ids::OPACITY)->mValue, 0.3f);

  // A target with a parameter the source lacks loses it.
  EditorPathPaintParams target;
  int extra = 0;
  // Id 99 exists only in the target, so assignment must drop it rather than merge.
  target.mStringsParameters.Add(new ParameterInt(&extra, 99, "extra", 0, 1, 0, 1, 1, 0));
  target = source;
  EXPECT_EQ(target.mStringsParameters.Get(static_cast<ChainIds::Enum>(99)), nullptr);
  EXPECT_EQ(target.mStringsParameters.mMap.size(), source.mStringsParameters.mMap.size());
  EXPECT_TRUE(target.mValid);
  EXPECT_EQ(target.mBasicColor, QColor(1, 2, 3));

  // After the copies, changing the source's opacity reaches neither the copy nor the assigned
  // target.
  FlameBrushRig::Set(StoredFloat(source, Ids::OPACITY), 0.9f);
  EXPECT_EQ(StoredFloat(target, Ids::OPACITY)->mValue, 0.3f);
  EXPECT_EQ(StoredFloat(copy, Ids::OPACITY)->mValue, 0.3f);

  EditorPathPaintParams& same = target;
  // Self-assignment leaves the values in place.
  target = same;
  EXPECT_EQ(StoredFloat(target, Ids::OPACITY)->mValue, 0.3f);
}

TEST(EditorPathPaintParams, ApplyWritesTheFollowModeFirstAndAnnouncesOnceMuted)
{
  FlameBrushRig rig;
  EditorPathPaintParams params;
  Snapshot(params, rig, Gradient(QColor(0, 0, 255)), QColor(200, 100, 50), false);
  // "Ribbon" keeps a particle count of 20 and detail 2 of its own: had the
  // mode been switched after the values, these would be lost.
  FlameBrushRig::Set(params.mStringsParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE),
                     int(StringsMouseFollowMode::RIBBON));
  // The mode is written into the snapshot first; these values only survive if Apply also writes
  // the mode before them.
  FlameBrushRig::Set(params.mStringsParameters.GetInt(ChainIds::PART_NUM), 123);
  FlameBrushRig::Set(params.mBrushFlameParameters.GetInt(Ids::DETAIL), 3);
  FlameBrushRig::Set(StoredFloat(params, Ids::OPACITY), 0.75f);
  // A parameter the live brush does not have arrives as a clone.
  float unknownTarget = 0.0f;
  // Id 42 is unknown to the live brush, so applying must add a clone of it there.
  params.mBrushFlameParameters.Add(new ParameterFloat(&unknownTarget, 42, "unknown", 0, 1, 0, 1, 1, 0.5f));

  RecordingPainter painter;
  painter.mpBrushFlame = rig.flame.get();
  int partNumAtAnnounce = 0;
  // Reads the live particle count at the moment of the announcement, proving every value was
  // already written.
  painter.mOnParametersChanged = [&] { partNumAtAnnounce = rig.flame->mStrings.mPartNum; };
  params.ApplyToPainter(painter);

  EXPECT_EQ(rig.Enum(ChainIds::MOUSE_FOLLOW_MODE)->mValue, int(StringsMouseFollowMode::RIBBON));
  EXPECT_EQ(rig.Int(ChainIds::PART_NUM)->mValue, 123);
  EXPECT_EQ(rig.Int(Ids::DETAIL)->mValue, 3);
  EXPECT_EQ(rig.Float(Ids::OPACITY)->mValue, 0.75f);
  // The working variables follow at once.
  EXPECT_EQ(rig.flame->mOpacity, 0.75f);
  EXPECT_EQ(rig.flame->mDetail, 3);
  EXPECT_EQ(partNumAtAnnounce, 123) << "announced after every value was written";
  ASSERT_NE(rig.flame->mParameters.Get(static_cast<Ids::Enum>(42)), nullptr);

  EXPECT_EQ(painter.mParametersChanged, 1);
  // The recorder saw lock level -1 at the announcement and 0 after, so the muting was undone.
  EXPECT_EQ(painter.mLockAtParametersChanged, -1) << "announced inside the muted section";
  EXPECT_EQ(painter.mLockCount, 0);
  // With the flag off only the basic colour is sent to the painter.
  EXPECT_TRUE(painter.mGradients.empty());
  ASSERT_EQ(painter.mBasicColors.size(), 1u);
  EXPECT_EQ(painter.mBasicColors[0], QColor(200, 100, 50));

  params.mUseGradient = true;
  // With the flag on, the stored gradient stops are sent instead.
  params.ApplyToPainter(painter);
  ASSERT_EQ(painter.mGradients.size(), 1u);
  EXPECT_EQ(painter.mGradients[0], params.mGradient.mStopColors);
}

TEST(EditorPathPaintParams, TextFormListsSetsFlagStopsAndColour)
{
  FlameBrushRig rig;
  EditorPathPaintParams params;
  Gradient gradient(QColor(0, 0, 0, 0));
  // Stop 1 is disabled so the text shows both ON and OFF stops.
  gradient.SetEnabled(1, false);
  Snapshot(params, rig, gradient, QColor(10, 20, 30), true);
  std::ostringstream os;
  os << params;
  const std::string text = os.str();
  // rfind at position 0 tests that the text starts with this heading.
  EXPECT_EQ(text.rfind("  brush flame params:", 0), 0u);
  EXPECT_NE(text.find("BrushFlameParameterIds::OPACITY"), std::string::npos);
  EXPECT_NE(text.find("  strings params:"), std::string::npos);
  EXPECT_NE(text.find("StringsParameterIds::PART_NUM"), std::string::npos);
  EXPECT_NE(text.find("  use gradient: 1\n"), std::string::npos);
  EXPECT_NE(text.find("  gradient: 0:ON:("), std::string::npos);
  EXPECT_NE(text.find(" 1:OFF:("), std::string::npos);
  // The basic colour prints as hex: 10, 20, 30 becomes #0a141e.
  EXPECT_NE(text.find("  basic color: #0a141e"), std::string::npos) << text;
}
