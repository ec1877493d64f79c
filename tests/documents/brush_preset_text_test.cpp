/*
 * Tests the preset text that Encode writes from a flame brush rig and Decode reads back into a
 * rig, a colour or gradient, and a flag. The text is bar-separated: a version token, then a head,
 * then BRU, then letter-and-number parameter codes ending at END. There are two kinds of head: C
 * carries a colour, and G or X carries a gradient; both carry an opacity code and a blend code.
 * Apply puts a whole BrushSettings onto a rig, and each decode test first moves the rig away from
 * what the text holds, so a value that is never written shows up as a failure. The table-driven
 * suites pin clamping, failure, and which values survive a failed decode; the last test covers
 * MakeTitleFromIdentifier.
 */
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include <gtest/gtest.h>

#include "brush_preset.h"
#include "flame_brush_rig.h"
#include "gradient.h"

namespace
{

using Ids = BrushFlameParameterIds;
using ChainIds = StringsParameterIds;
using Follow = StringsMouseFollowMode;
using Mix = ImageOneFrameMixMode;

// The codes of the default flame brush, which the worked example uses.
const QString kExampleCodes =
  "A|0|B|100|C|40000|D|1|E|80160|F|91954|G|20000|H|24981|I|70000|J|0|K|1|L|10|M|1|N|1|O|1|END";

// Every setting the text carries.
struct BrushSettings
{
  // Every brace list in this file fills these fields by position, so this order is the order of
  // each case's values; moving or inserting a field shifts all of them without a compile error.
  Follow::Enum follow;
  int partNum;
  int step;
  int detail;
  bool doFill;
  bool useSplines;
  bool antiAliasing;
  float normLen;
  float velInf;
  float slow1;
  float mass1;
  float mass2;
  float distZ;
  float randD;
  float fade;
  float opacity;
  Mix::Enum blend;
};

// Goes through FlameBrushRig::Set for every value except the follow mode, which has its own
// setter; the blend mode is passed as its int value.
void Apply(FlameBrushRig& rig, BrushSettings const& s)
{
  rig.SetFollowMode(s.follow);
  FlameBrushRig::Set(rig.Int(ChainIds::PART_NUM), s.partNum);
  FlameBrushRig::Set(rig.Int(Ids::STEP), s.step);
  FlameBrushRig::Set(rig.Int(Ids::DETAIL), s.detail);
  FlameBrushRig::Set(rig.Bool(Ids::DO_FILL), s.doFill);
  FlameBrushRig::Set(rig.Bool(Ids::USE_SPLINES), s.useSplines);
  FlameBrushRig::Set(rig.Bool(Ids::USE_ANTI_ALIASING), s.antiAliasing);
  FlameBrushRig::Set(rig.Float(ChainIds::NORM_LEN), s.normLen);
  FlameBrushRig::Set(rig.Float(ChainIds::VEL_INF), s.velInf);
  FlameBrushRig::Set(rig.Float(ChainIds::SLOW_1), s.slow1);
  FlameBrushRig::Set(rig.Float(ChainIds::MASS_1), s.mass1);
  FlameBrushRig::Set(rig.Float(ChainIds::MASS_2), s.mass2);
  FlameBrushRig::Set(rig.Float(ChainIds::DIST_Z), s.distZ);
  FlameBrushRig::Set(rig.Float(ChainIds::RANDD), s.randD);
  FlameBrushRig::Set(rig.Float(Ids::FADE), s.fade);
  FlameBrushRig::Set(rig.Float(Ids::OPACITY), s.opacity);
  FlameBrushRig::Set(rig.Enum(Ids::BLENDING_MODE), int(s.blend));
}

const BrushSettings kExampleBrush = {Follow::FLAME, 100, 1, 1, true, true, true, 1.0f, 0.2f, 0.9f,
                                     50.0f, 1.0f, 90.0f, 0.0f, 1.0f, 0.3f, Mix::NORMAL};

TEST(BrushPresetText, ExampleBrushEncodesToTheExampleText)
{
  FlameBrushRig rig;
  Apply(rig, kExampleBrush);
  const unsigned char orange[3] = {255, 128, 0};
  BrushPreset preset;
  // With the last argument true the head is a colour head: C, then the three colour bytes.
  preset.Encode(rig.flame.get(), orange, nullptr, true);
  EXPECT_EQ(preset.mMetadata.toStdString(),
            "V|150|C|255|128|0|P|30|S|2|BRU|A|0|B|100|C|40000|D|1|E|80160|F|91954|G|20000|H|24981|I|70000|J|0|K|1|"
            "L|10|M|1|N|1|O|1|END");
}

TEST(BrushPresetText, ExampleTextDecodesToTheExampleBrush)
{
  FlameBrushRig rig;
  // Start far from every value of the example.
  Apply(rig, {Follow::RIBBON, 7, 5, 3, false, false, false, 2.0f, 0.7f, 0.3f, 1.0f, 3.0f, 250.0f, 50.0f, 6.0f,
              0.9f, Mix::DARKEN});
  BrushPreset preset;
  preset.mMetadata = "V|150|C|255|128|0|P|30|S|2|BRU|" + kExampleCodes;
  // The alpha byte is not in the text; a colour head sets it to 255.
  unsigned char colour[4] = {1, 2, 3, 4};
  bool isBasic = false;
  ASSERT_TRUE(preset.Decode(rig.flame.get(), true, colour, nullptr, &isBasic));

  EXPECT_TRUE(isBasic);
  EXPECT_EQ((std::array<int, 4>{colour[0], colour[1], colour[2], colour[3]}), (std::array<int, 4>{255, 128, 0, 255}));
  EXPECT_EQ(rig.Enum(ChainIds::MOUSE_FOLLOW_MODE)->mValue, 0);
  EXPECT_EQ(rig.Int(ChainIds::PART_NUM)->mValue, 100);
  EXPECT_EQ(rig.Int(Ids::STEP)->mValue, 1);
  EXPECT_EQ(rig.Int(Ids::DETAIL)->mValue, 1);
  EXPECT_TRUE(rig.Bool(Ids::DO_FILL)->mValue);
  EXPECT_TRUE(rig.Bool(Ids::USE_SPLINES)->mValue);
  EXPECT_TRUE(rig.Bool(Ids::USE_ANTI_ALIASING)->mValue);
  // c / 100000 x (hi - lo) + lo.
  EXPECT_NEAR(rig.Float(ChainIds::NORM_LEN)->mValue, 1.0f, 1e-6);
  // VEL_INF runs downward from 1.0 to 0.002. Code 80160 gives 0.8016 x (0.002 - 1.0) + 1.0 =
  // 0.2000032, not exactly the 0.2 that was encoded.
  EXPECT_NEAR(rig.Float(ChainIds::VEL_INF)->mValue, 0.2000032f, 1e-7);
  EXPECT_NEAR(rig.Float(ChainIds::SLOW_1)->mValue, 0.91954f * 0.87f + 0.1f, 1e-6);
  EXPECT_NEAR(rig.Float(ChainIds::MASS_1)->mValue, 50.0f, 1e-4);
  EXPECT_NEAR(rig.Float(ChainIds::MASS_2)->mValue, 0.24981f * 3.999f + 0.001f, 1e-6);
  // DIST_Z also runs downward, from 300 to 0: 0.7 x (0 - 300) + 300 = 90.
  EXPECT_NEAR(rig.Float(ChainIds::DIST_Z)->mValue, 90.0f, 1e-4);
  EXPECT_EQ(rig.Float(ChainIds::RANDD)->mValue, 0.0f);
  EXPECT_EQ(rig.Float(Ids::FADE)->mValue, 1.0f);
  // Opacity code 30 decodes to (30 - 1) / 99.
  EXPECT_NEAR(rig.Float(Ids::OPACITY)->mValue, 29.0f / 99.0f, 1e-6);
  EXPECT_EQ(rig.Enum(Ids::BLENDING_MODE)->mValue, int(Mix::NORMAL));
}

// Encode and decode into a brush that starts elsewhere: integers, flags,
// follow and blend mode come back exactly, reals within one code step
// (range / 100000), opacity within one of its 99 steps (0.3 becomes 29/99),
// fade to its whole step.
struct RoundTripCase
{
  const char* label;
  BrushSettings settings;
  // The expected opacity and fade after the round trip, because both are quantised more coarsely
  // than the other reals.
  float opacityBack;
  float fadeBack;
};

class BrushPresetRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{};

TEST_P(BrushPresetRoundTrip, KeepsEverySetting)
{
  const RoundTripCase& c = GetParam();
  const BrushSettings& s = c.settings;
  FlameBrushRig source;
  Apply(source, s);
  BrushPreset preset;
  const unsigned char colour[3] = {9, 8, 7};
  preset.Encode(source.flame.get(), colour, nullptr, true);

  FlameBrushRig target;
  // Each value is chosen to differ from the source's. If Decode skipped a setting, the target
  // would keep this other value and the comparison below would catch it.
  const BrushSettings other = {s.follow == Follow::FLAME ? Follow::FOLLOW : Follow::FLAME,
                               s.partNum == 150 ? 151 : 150,
                               s.step == 10 ? 11 : 10,
                               s.detail == 3 ? 2 : 3,
                               !s.doFill,
                               !s.useSplines,
                               !s.antiAliasing,
                               1.7f,
                               0.61f,
                               0.44f,
                               77.0f,
                               3.3f,
                               211.0f,
                               42.0f,
                               7.0f,
                               0.55f,
                               s.blend == Mix::LIGHTEN ? Mix::DARKEN : Mix::LIGHTEN};
  Apply(target, other);
  // Colour, gradient and flag outputs may all be null when only the rig is wanted.
  ASSERT_TRUE(preset.Decode(target.flame.get(), true, static_cast<unsigned char*>(nullptr), nullptr, nullptr))
    << preset.mMetadata.toStdString();

  EXPECT_EQ(target.Enum(ChainIds::MOUSE_FOLLOW_MODE)->mValue, int(s.follow));
  EXPECT_EQ(target.Int(ChainIds::PART_NUM)->mValue, s.partNum);
  EXPECT_EQ(target.Int(Ids::STEP)->mValue, s.step);
  EXPECT_EQ(target.Int(Ids::DETAIL)->mValue, s.detail);
  EXPECT_EQ(target.Bool(Ids::DO_FILL)->mValue, s.doFill);
  EXPECT_EQ(target.Bool(Ids::USE_SPLINES)->mValue, s.useSplines);
  EXPECT_EQ(target.Bool(Ids::USE_ANTI_ALIASING)->mValue, s.antiAliasing);
  EXPECT_EQ(target.Enum(Ids::BLENDING_MODE)->mValue, int(s.blend));

  // Span is the width of each range; one code step is span / 100000.
  const struct
  {
    ChainIds::Enum id;
    float value;
    float span;
  } reals[] = {
    {ChainIds::NORM_LEN, s.normLen, 2.5f},  {ChainIds::VEL_INF, s.velInf, 0.998f}, {ChainIds::SLOW_1, s.slow1, 0.87f},
    {ChainIds::MASS_1, s.mass1, 250.0f},    {ChainIds::MASS_2, s.mass2, 3.999f},   {ChainIds::DIST_Z, s.distZ, 300.0f},
    {ChainIds::RANDD, s.randD, 100.0f},
  };
  for (auto const& r : reals) {
    const float back = target.Float(r.id)->mValue;
    // Truncation only ever moves a value toward the start of its range.
    EXPECT_LE(std::fabs(back - r.value), r.span / 100000.0f * 1.01f + 1e-6f)
      << target.Float(r.id)->mName << " " << r.value << " came back as " << back;
  }
  EXPECT_NEAR(target.Float(Ids::OPACITY)->mValue, c.opacityBack, 1e-6);
  EXPECT_EQ(target.Float(Ids::FADE)->mValue, c.fadeBack);
}

// The four cases put the reals at both ends of their ranges and in between, and cover each follow
// mode and all three blend modes.
INSTANTIATE_TEST_SUITE_P(
  Table, BrushPresetRoundTrip,
  ::testing::Values(
    RoundTripCase{"range_starts_and_lighten",
                  {Follow::FLAME, 37, 3, 2, false, true, false, 0.37f, 1.0f, 0.1f, 0.0f, 0.001f, 300.0f, 0.0f, 0.0f,
                   0.3f, Mix::LIGHTEN},
                  29.0f / 99.0f,
                  0.0f},
    RoundTripCase{"range_ends_and_darken",
                  {Follow::FOLLOW, 300, 20, 4, true, true, true, 2.5f, 0.002f, 0.97f, 250.0f, 4.0f, 0.0f, 100.0f,
                   10.0f, 1.0f, Mix::DARKEN},
                  1.0f,
                  10.0f},
    RoundTripCase{"inner_values_of_falling_ranges",
                  {Follow::RIBBON, 1, 1, 1, false, false, true, 1.234f, 0.2f, 0.5f, 125.5f, 2.2f, 123.4f, 0.001f, 2.5f,
                   0.0f, Mix::NORMAL},
                  0.0f,
                  2.0f},
    RoundTripCase{"drifting_values",
                  {Follow::FLAME, 299, 19, 3, true, false, false, 0.00003f, 0.75f, 0.33f, 0.0025f, 0.0011f, 299.999f,
                   99.9999f, 1.0f, 0.5f, Mix::NORMAL},
                  // x = 0.5 x 99 + 1 = 50.5: code 50.
                  49.0f / 99.0f,
                  1.0f}),
  [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.label); });

// Stops 1 and 8 are turned off, and the colours (10i, 100 + i, 250 - i) differ per stop, so a
// shifted stop index changes the result.
Gradient TestGradient()
{
  Gradient g(QColor(0, 0, 0, 0));
  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    g.SetColor(i, QColor(10 * i, 100 + i, 250 - i));
    g.SetEnabled(i, i != 1 && i != 8);
  }
  g.mUseTiming = false;
  g.mTime = 7.0f;
  return g;
}

// Pins the G head token by token: use-timing flag, timing, one T or F per stop, three numbers per
// stop, then empty tokens where a colour head has its letters, opacity code 30 and blend code 2.
TEST(BrushPresetText, GradientHead)
{
  FlameBrushRig rig;
  Apply(rig, kExampleBrush);
  FlameBrushRig::Set(rig.Enum(Ids::BLENDING_MODE), int(Mix::NORMAL));
  const Gradient gradient = TestGradient();
  const unsigned char unused[3] = {1, 2, 3};
  BrushPreset preset;
  // With the last argument false the gradient head is written, and the colour passed does not
  // appear in the text.
  preset.Encode(rig.flame.get(), unused, &gradient, false);
  EXPECT_EQ(preset.mMetadata,
            "V|150|G|0|7|T|F|T|T|T|T|T|T|F|0|100|250|10|101|249|20|102|248|30|103|247|40|104|246|50|105|245|60|106|"
            "244|70|107|243|80|108|242|||30||2|BRU|" +
              kExampleCodes);
  EXPECT_TRUE(preset.mMetadata.contains("|||30||2|BRU"));

  // A whole timing value has no decimal point; another one prints in the
  // stream's real notation.
  Gradient timed = TestGradient();
  timed.mUseTiming = true;
  timed.mTime = 2.5f;
  // Encode overwrites mMetadata each time; it does not append.
  preset.Encode(rig.flame.get(), unused, &timed, false);
  EXPECT_TRUE(preset.mMetadata.startsWith("V|150|G|1|2.5|T|F|")) << preset.mMetadata.toStdString();
}

TEST(BrushPresetText, GradientDecodesIntoTheGradientAndItsListeners)
{
  FlameBrushRig source;
  const Gradient sent = TestGradient();
  BrushPreset preset;
  // The ColorAuc overload of Encode, used here to show the gradient path ignores the colour.
  preset.Encode(source.flame.get(), ColorAuc(1, 2, 3, 4), &sent, false);

  Gradient got(QColor(0, 0, 0, 0));
  got.mHasTiming = false;
  std::vector<int> colourEvents;
  std::vector<int> enableEvents;
  // Registered on a fresh gradient whose stops are all (0, 0, 0, 0) and enabled, so every stop's
  // colour changes but only stops 1 and 8 change their enabled flag.
  got.AddColorChangedCallback([&](int i, QColor) { colourEvents.push_back(i); }, false);
  got.AddEnabledChangedCallback([&](int i, bool) { enableEvents.push_back(i); }, false);
  ColorAuc colour(5, 6, 7, 8);
  bool isBasic = true;
  FlameBrushRig target;
  ASSERT_TRUE(preset.Decode(target.flame.get(), true, &colour, &got, &isBasic));

  EXPECT_FALSE(isBasic);
  // A gradient head leaves the colour as it was and sets the flag to false.
  EXPECT_EQ(colour, ColorAuc(5, 6, 7, 8));
  EXPECT_FALSE(got.mUseTiming);
  EXPECT_EQ(got.mTime, 7.0f);
  EXPECT_TRUE(got.mHasTiming);
  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    EXPECT_EQ(got.mStopColors[i], QColor(10 * i, 100 + i, 250 - i)) << "stop " << i;
    EXPECT_EQ(got.mStopEnabled[i], i != 1 && i != 8) << "stop " << i;
  }
  // Every stop changed colour; only the two stops turned off changed their flag.
  EXPECT_EQ(colourEvents.size(), 9u);
  EXPECT_EQ(enableEvents, (std::vector<int>{1, 8}));

  // A timing value with a decimal point reads as 0; a huge one is bounded.
  for (auto [token, expected] : {std::pair<const char*, float>{"2.5", 0.0f}, {"12", 12.0f},
                                 {"2147483647", 16777216.0f}, {"99999999999999999999", 16777216.0f}}) {
    BrushPreset timed;
    timed.mMetadata = preset.mMetadata;
    // Rewrites the use-timing flag to 5 and the timing to each token. Any nonzero flag reads as
    // true, and the timing is read as a whole number: 2.5 gives 0, and very large values stop at
    // 16777216.
    timed.mMetadata.replace("V|150|G|0|7|", QString("V|150|G|5|%1|").arg(token));
    ASSERT_TRUE(timed.Decode(target.flame.get(), true, &colour, &got, &isBasic)) << token;
    EXPECT_TRUE(got.mUseTiming) << token;
    EXPECT_EQ(got.mTime, expected) << token;
  }
}

// The cases below start from a brush whose settings differ from every value
// a case writes: follow mode Ribbon, PART_NUM 55, NORM_LEN 0.5, FADE 5,
// OPACITY 0.77, anti-aliasing on, Darken; colour (1, 2, 3, 4), flag false.
struct DecodeCase
{
  // Each optional field is checked only when set; nullopt means the case makes no claim about that
  // value.
  const char* label;
  QString text;
  bool ok;
  std::optional<std::array<int, 4>> colour = std::nullopt;
  std::optional<bool> isBasic = std::nullopt;
  std::optional<int> follow = std::nullopt;
  std::optional<int> partNum = std::nullopt;
  std::optional<float> normLen = std::nullopt;
  std::optional<float> fade = std::nullopt;
  std::optional<float> opacity = std::nullopt;
  std::optional<bool> antiAliasing = std::nullopt;
  std::optional<int> blend = std::nullopt;
  // Passed as Decode's second argument. When false, the blend code is read but the rig's blend
  // mode is left as it was.
  bool applyBlendMode = true;
};

// Opacity code 50 decodes to 49/99, and blend code 1 decodes to Lighten.
const QString kHead = "V|150|C|10|20|30|P|50|S|1|BRU";
// An X head: use timing 1, timing 4, nine stops all on, colours (1, 2, 3) to (25, 26, 27), opacity
// code 40 (39/99) and blend code 0 (Darken).
const QString kGradientHead =
  "V|150|X|1|4|T|T|T|T|T|T|T|T|T|1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27"
  "|||40||0|BRU";
constexpr float kOpacity50 = 49.0f / 99.0f;
const std::array<int, 4> kUntouchedColour = {1, 2, 3, 4};
const std::array<int, 4> kHeadColour = {10, 20, 30, 255};
constexpr int kRibbon = Follow::RIBBON;
constexpr int kDarken = Mix::DARKEN;

// Cases that fail and still show the start values mean Decode stopped before touching anything. In
// the cases that reach BRU and show anti-aliasing, it reads false, even when no codes follow.
std::vector<DecodeCase> DecodeCases()
{
  // Only the version token varies. In the table, 150 and 2000 are accepted, while 149, 151 and
  // 1999 are refused.
  auto version = [](const char* v) { return QString("V|%1|C|10|20|30|P|50|S|1|BRU|B|9|END").arg(v); };
  std::vector<DecodeCase> cases = {
    {"empty_text", "", false, kUntouchedColour, false, kRibbon, 55, std::nullopt, std::nullopt, 0.77f, true, kDarken},
    {"no_bar", "V150CBRU", false, kUntouchedColour, false, kRibbon, 55, std::nullopt, std::nullopt, 0.77f, true,
     kDarken},
    {"version_149", version("149"), false, kUntouchedColour, false, kRibbon, 55, std::nullopt, std::nullopt, 0.77f,
     true, kDarken},
    {"version_151", version("151"), false, kUntouchedColour, false, kRibbon, 55},
    {"version_1999", version("1999"), false, kUntouchedColour, false, kRibbon, 55},
    {"version_2000", version("2000"), true, kHeadColour, true, kRibbon, 9},
    {"version_150_any_first_token", "Q|150|C|10|20|30|P|50|S|1|BRU|B|9|END", true, kHeadColour, true, kRibbon, 9},
    {"version_not_a_number", version("1x50"), false, kUntouchedColour, false},
    {"ends_in_BRU", kHead, true, kHeadColour, true, kRibbon, 55, 0.5f, 5.0f, kOpacity50, false, int(Mix::LIGHTEN)},
    {"ends_after_blend_code", "V|150|C|10|20|30|P|50|S|1", false, kUntouchedColour, true, kRibbon, 55, 0.5f, 5.0f,
     0.77f, true, kDarken},
    {"colour_300_is_44", "V|150|C|300|256|65535|P|50|S|1|BRU", true, std::array<int, 4>{44, 0, 255, 255}, true},
    {"colour_not_a_number", "V|150|C|x|-1|2.5|P|50|S|1|BRU", true, std::array<int, 4>{0, 0, 0, 255}, true},
    {"letter_Z_fails_after_earlier_codes", kHead + "|B|42|Z|1|C|0|END", false, kHeadColour, true, kRibbon, 42, 0.5f,
     5.0f, 0.77f, false, kDarken},
    {"lower_case_letter_fails", kHead + "|b|42|END", false, kHeadColour, true, kRibbon, 55, std::nullopt,
     std::nullopt, 0.77f, false},
    {"L_0", kHead + "|L|0", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0f},
    {"L_10", kHead + "|L|10", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1.0f},
    {"L_1", kHead + "|L|1", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 10.0f},
    {"L_11", kHead + "|L|11", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0f},
    {"L_12", kHead + "|L|12", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0.0f},
    {"L_huge", kHead + "|L|4294967296", true, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
     0.0f},
    {"A_3_is_Flame", kHead + "|A|3", true, std::nullopt, std::nullopt, int(Follow::FLAME)},
    {"A_1_is_Follow", kHead + "|A|1", true, std::nullopt, std::nullopt, int(Follow::FOLLOW)},
    {"B_500_is_300", kHead + "|B|500", true, std::nullopt, std::nullopt, kRibbon, 300},
    {"B_0_is_1", kHead + "|B|0", true, std::nullopt, std::nullopt, kRibbon, 1},
    {"C_200000_is_2_5", kHead + "|C|200000", true, std::nullopt, std::nullopt, kRibbon, 55, 2.5f},
    {"repeated_codes_keep_the_last", kHead + "|B|10|C|0|B|20|END", true, std::nullopt, std::nullopt, kRibbon, 20,
     0.0f},
    {"codes_after_END_apply", kHead + "|B|10|END|B|77", true, std::nullopt, std::nullopt, kRibbon, 77},
    {"letter_without_value_ends_the_codes", kHead + "|B|10|C", true, std::nullopt, std::nullopt, kRibbon, 10, 0.5f},
    {"type_X_is_a_gradient", kGradientHead + "|B|12|END", true, kUntouchedColour, false, kRibbon, 12, 0.5f, 5.0f,
     39.0f / 99.0f, false, int(Mix::DARKEN)},
    {"gradient_head_one_token_short", kGradientHead.left(kGradientHead.lastIndexOf("|BRU")), false,
     kUntouchedColour, false, kRibbon, 55, 0.5f, 5.0f, 0.77f, true, kDarken},
  };
  // The opacity code is still applied, which shows only the blend mode is held back.
  DecodeCase keepBlend{"blend_mode_not_applied", "V|150|C|1|1|1|P|50|S|1|BRU", true};
  keepBlend.blend = kDarken;
  keepBlend.opacity = kOpacity50;
  keepBlend.applyBlendMode = false;
  cases.push_back(keepBlend);
  return cases;
}

class BrushPresetDecode : public ::testing::TestWithParam<DecodeCase>
{};

// The start values match the comment above DecodeCase; each one differs from what any case writes.
TEST_P(BrushPresetDecode, Case)
{
  const DecodeCase& c = GetParam();
  FlameBrushRig rig;
  rig.SetFollowMode(Follow::RIBBON);
  FlameBrushRig::Set(rig.Int(ChainIds::PART_NUM), 55);
  FlameBrushRig::Set(rig.Float(ChainIds::NORM_LEN), 0.5f);
  FlameBrushRig::Set(rig.Float(Ids::FADE), 5.0f);
  FlameBrushRig::Set(rig.Float(Ids::OPACITY), 0.77f);
  FlameBrushRig::Set(rig.Bool(Ids::USE_ANTI_ALIASING), true);
  FlameBrushRig::Set(rig.Enum(Ids::BLENDING_MODE), kDarken);

  BrushPreset preset;
  preset.mMetadata = c.text;
  unsigned char colour[4] = {1, 2, 3, 4};
  bool isBasic = false;
  Gradient gradient(QColor(0, 0, 0, 0));
  // The gradient is always supplied, so a gradient head has somewhere to go even in cases that
  // only check the rig.
  EXPECT_EQ(preset.Decode(rig.flame.get(), c.applyBlendMode, colour, &gradient, &isBasic), c.ok);

  if (c.colour) {
    EXPECT_EQ((std::array<int, 4>{colour[0], colour[1], colour[2], colour[3]}), *c.colour);
  }
  if (c.isBasic) {
    EXPECT_EQ(isBasic, *c.isBasic);
  }
  if (c.follow) {
    EXPECT_EQ(rig.Enum(ChainIds::MOUSE_FOLLOW_MODE)->mValue, *c.follow);
  }
  if (c.partNum) {
    EXPECT_EQ(rig.Int(ChainIds::PART_NUM)->mValue, *c.partNum);
  }
  if (c.normLen) {
    EXPECT_EQ(rig.Float(ChainIds::NORM_LEN)->mValue, *c.normLen);
  }
  if (c.fade) {
    EXPECT_EQ(rig.Float(Ids::FADE)->mValue, *c.fade);
  }
  if (c.opacity) {
    EXPECT_NEAR(rig.Float(Ids::OPACITY)->mValue, *c.opacity, 1e-6);
  }
  if (c.antiAliasing) {
    EXPECT_EQ(rig.Bool(Ids::USE_ANTI_ALIASING)->mValue, *c.antiAliasing);
  }
  if (c.blend) {
    EXPECT_EQ(rig.Enum(Ids::BLENDING_MODE)->mValue, *c.blend);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BrushPresetDecode, ::testing::ValuesIn(DecodeCases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.label); });

// Opacity code (code - 1) / 99, clamped; blend codes 0 Darken, 1 Lighten,
// 2 Normal, and every code above that Normal (no flame mode 3 exists).
TEST(BrushPresetText, OpacityAndBlendCodes)
{
  const struct
  {
    const char* opacityCode;
    const char* blendCode;
    float opacity;
    int mode;
  } cases[] = {
    {"1", "0", 0.0f, Mix::DARKEN},        {"100", "1", 1.0f, Mix::LIGHTEN},     {"30", "2", 29.0f / 99.0f, Mix::NORMAL},
    {"0", "3", 0.0f, Mix::NORMAL},        {"999", "4", 1.0f, Mix::NORMAL},      {"x", "9", 0.0f, Mix::NORMAL},
    {"2", "4294967296", 1.0f / 99.0f, Mix::NORMAL},
  };
  for (auto const& c : cases) {
    // Each case is decoded from all three starting modes, so a decode that left the mode alone
    // cannot pass by matching it by chance.
    for (int start : {int(Mix::NORMAL), int(Mix::LIGHTEN), int(Mix::DARKEN)}) {
      FlameBrushRig rig;
      FlameBrushRig::Set(rig.Enum(Ids::BLENDING_MODE), start);
      BrushPreset preset;
      // Opacity 0 and x both give 0, 999 is held at 1, and a blend code past the 32-bit range
      // still reads as Normal.
      preset.mMetadata = QString("V|150|C|1|1|1|P|%1|S|%2|BRU").arg(c.opacityCode, c.blendCode);
      ASSERT_TRUE(preset.Decode(rig.flame.get(), true, static_cast<unsigned char*>(nullptr), nullptr, nullptr));
      EXPECT_NEAR(rig.Float(Ids::OPACITY)->mValue, c.opacity, 1e-7) << c.opacityCode;
      EXPECT_EQ(rig.Enum(Ids::BLENDING_MODE)->mValue, c.mode) << c.blendCode << " from " << start;
    }
  }
}

// The brush knows no mode 3 (or any other): such a value is written as Normal.
TEST(BrushPresetText, UnknownBlendModeIsWrittenAsNormal)
{
  for (int mode : {3, 4, -1}) {
    FlameBrushRig rig;
    // Writes mValue directly, bypassing Set, so the rig can hold a mode no setter would take.
    rig.Enum(Ids::BLENDING_MODE)->mValue = mode;
    BrushPreset preset;
    preset.Encode(rig.flame.get(), ColorAuc(1, 2, 3, 255), nullptr, true);
    // The default rig's opacity encodes as code 30.
    EXPECT_TRUE(preset.mMetadata.startsWith("V|150|C|1|2|3|P|30|S|2|BRU|")) << mode;
  }
}

// Type X reads its head the same way G does, which fixes the colour order per stop: stop 8 is the
// ninth triple.
TEST(BrushPresetText, TypeXGradientStopsAreRead)
{
  FlameBrushRig rig;
  BrushPreset preset;
  preset.mMetadata = kGradientHead;
  Gradient gradient(QColor(0, 0, 0, 0));
  gradient.mHasTiming = false;
  ASSERT_TRUE(preset.Decode(rig.flame.get(), true, static_cast<unsigned char*>(nullptr), &gradient, nullptr));
  EXPECT_TRUE(gradient.mUseTiming);
  EXPECT_EQ(gradient.mTime, 4.0f);
  EXPECT_TRUE(gradient.mHasTiming);
  EXPECT_EQ(gradient.mStopColors[0], QColor(1, 2, 3));
  EXPECT_EQ(gradient.mStopColors[8], QColor(25, 26, 27));
}

TEST(BrushPresetText, ListenersHearEveryDecodedValue)
{
  // Listeners on four parameters record the order in which Decode announces changes.
  FlameBrushRig rig;
  std::vector<std::string> heard;
  for (auto* p : std::initializer_list<Parameter*>{rig.Int(ChainIds::PART_NUM), rig.Float(ChainIds::DIST_Z),
                                                   rig.Float(Ids::OPACITY), rig.Enum(Ids::BLENDING_MODE)})
    p->mOnChangeCallbacks.Add([&heard](Parameter* changed) { heard.push_back(changed->mName); });
  BrushPreset preset;
  // Opacity 0.3 to 1: small moves are below the parameter's announcing step.
  preset.mMetadata = "V|150|C|10|20|30|P|100|S|1|BRU|B|12|I|0|END";
  ASSERT_TRUE(preset.Decode(rig.flame.get(), true, static_cast<unsigned char*>(nullptr), nullptr, nullptr));
  EXPECT_EQ(heard, (std::vector<std::string>{"StringsParameterIds::PART_NUM", "StringsParameterIds::DIST_Z",
                                             "BrushFlameParameterIds::OPACITY",
                                             "BrushFlameParameterIds::BLENDING_MODE"}));
  EXPECT_EQ(rig.Float(ChainIds::DIST_Z)->mValue, 300.0f);
}

// ReadParameterCodes starts at the given position and leaves it at the end of the list. A BRU
// token among the codes is passed over, so K 3 is still read after it.
TEST(BrushPresetText, ParameterCodesAloneAndUnknownLetters)
{
  FlameBrushRig rig;
  int position = 1;
  const QStringList tokens = {"x", "B", "33", "BRU", "K", "3"};
  EXPECT_TRUE(BrushPreset::ReadParameterCodes(tokens, position, rig.flame.get()));
  EXPECT_EQ(position, tokens.size());
  EXPECT_EQ(rig.Int(ChainIds::PART_NUM)->mValue, 33);
  EXPECT_EQ(rig.Int(Ids::DETAIL)->mValue, 3);

  // Only single upper-case parameter letters are accepted: P and S belong to the head, and two
  // letters, an empty token or a lower-case letter all fail.
  for (const char* letter : {"P", "S", "AB", "", "a"}) {
    int at = 0;
    EXPECT_FALSE(BrushPreset::ReadParameterCodes(QStringList{letter, "1"}, at, rig.flame.get())) << letter;
  }
}

struct TitleCase
{
  const char* identifier;
  const char* title;
};

// Underscores become spaces and runs of spaces or underscores shrink to one. The first character
// of each word is upper-cased (é to É), the rest are kept as they are, and a word starting with a
// digit is unchanged.
TEST(BrushPresetTitle, MakeTitleFromIdentifier)
{
  const TitleCase cases[] = {
    {"abc", "Abc"},
    {"a_b c", "A B C"},
    {"__x", " X"},
    {"", ""},
    {"my_brush__name", "My Brush Name"},
    {"fire_storm", "Fire Storm"},
    {"Fire Storm", "Fire Storm"},
    {"a _ b", "A B"},
    {"_ _a", " A"},
    {"tail_", "Tail "},
    {"tail__ ", "Tail "},
    {"mIxEd_cASE", "MIxEd CASE"},
    {"x_1b", "X 1b"},
    {"\xc3\xa9t\xc3\xa9_\xc3\xa0", "\xc3\x89t\xc3\xa9 \xc3\x80"},
  };
  for (const TitleCase& c : cases) {
    // Starts from a non-empty title to show the result replaces it; an empty identifier gives an
    // empty title.
    QString title = "old";
    MakeTitleFromIdentifier(title, QString::fromUtf8(c.identifier));
    EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.identifier;
  }
}

}  // namespace
