/*
 * Exercises Gradient's text form, stop editing, listener notification and painting through gtest
 * cases. Each case builds a Gradient either as the rainbow, from a fully transparent colour, or as
 * shades of a base colour. The text cases check ToMetadata and FromMetadata round trips, the
 * bounds put on the time field, and that refused text leaves every field and listener untouched.
 * Later cases register colour and enabled-change callbacks to check which setters notify and in
 * what order. The paint cases render into QImages and compare sampled pixels with stop colours,
 * using the support helpers with a small tolerance.
 */
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

#include "gradient.h"
#include "gradient_test_support.h"
#include "palette.h"

namespace
{
// Fully transparent colour; a Gradient built from it is the rainbow whose text is kRainbowText, as
// the first test checks.
const QColor kClear(0, 0, 0, 0);
// Expected rainbow text as the tests index it: 43 '|'-separated fields ending in an empty one,
// with field 1 the version, 3 the timing flag, 4 the time, 5 to 13 the stop flags and 14 to 40 the
// stop channels, three per stop.
const char* const kRainbowText = "V|150|G|1|3|T|T|T|T|T|T|T|T|T|213|25|32|222|132|21|222|197|26|47|194|57|4|167|225|"
                                 "13|95|216|121|56|170|212|0|126|213|25|32|T|";


// A gradient that differs from the rainbow in every stored field.
Gradient MakeOddGradient()
{
  // Starts from the rainbow and then overwrites every stored field, so a round trip or Assign that
  // drops a field shows a difference.
  Gradient g(kClear);
  // One distinct colour per stop; the row count must equal kStopsCount for the loop below to stay
  // in bounds.
  const int rgb[Gradient::kStopsCount][3] = {{0, 0, 0},     {255, 255, 255}, {1, 2, 3},   {10, 200, 30}, {99, 0, 7},
                                             {255, 0, 128}, {17, 34, 51},    {0, 255, 0}, {250, 251, 252}};
  for (int i = 0; i < Gradient::kStopsCount; ++i) {
    g.mStopColors[i] = QColor(rgb[i][0], rgb[i][1], rgb[i][2]);
    // Disables stops 1, 4 and 7 (i % 3 == 1), so the flags differ from the rainbow, whose flags
    // are all T.
    g.mStopEnabled[i] = i % 3 != 1;
  }
  g.mUseTiming = false;
  // A fractional time: the text keeps only the integer part, so a round trip brings back 42.
  g.mTime = 42.9f;
  return g;
}

} // namespace

// A rainbow has timing on with time 3, target fade 0, no name and opaque stops; a base colour
// gives nine HSL shades of its hue, with lightness rising evenly from 0.1 to 1.0 and only stops 0,
// 4 and 8 enabled.
TEST(Gradient, RainbowAndColourConstruction)
{
  const Gradient rainbow(QColor(0, 0, 0, 0));
  EXPECT_EQ(rainbow.ToMetadata().toStdString(), kRainbowText);
  EXPECT_TRUE(rainbow.mUseTiming);
  EXPECT_FLOAT_EQ(rainbow.mTime, 3.0f);
  EXPECT_TRUE(rainbow.mHasTiming);
  EXPECT_EQ(rainbow.mGradientTargetColor, 0);
  EXPECT_TRUE(rainbow.mGradientName.isEmpty());
  for (const QColor& c : rainbow.mStopColors)
    EXPECT_EQ(c.alpha(), 255);

  const Gradient red(QColor(255, 0, 0));
  ASSERT_EQ(red.mStopColors.size(), 9u);
  // Lightness of stop i is 0.1 + i * 0.9 / 8; for example stop 4 is 0.1 + 4 * 0.1125 = 0.55.
  const double lightness[9] = {0.1, 0.2125, 0.325, 0.4375, 0.55, 0.6625, 0.775, 0.8875, 1.0};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(red.mStopColors[i].lightnessF(), lightness[i], 1e-3);
    EXPECT_EQ(red.mStopColors[i].alpha(), 255);
    // Stop 8 has lightness 1.0, which is white and has no hue, so its hue is not checked.
    if (i < 8) {
      EXPECT_EQ(red.mStopColors[i].hslHue(), 0);
    }
    EXPECT_EQ(red.mStopEnabled[i], i == 0 || i == 4 || i == 8);
  }
  EXPECT_EQ(red.mStopColors[8].rgb(), QColor(255, 255, 255).rgb());
  // Pure red at lightness 0.1 has a red channel of 0.2 * 255 = 51.
  EXPECT_EQ(red.mStopColors[0].rgb(), QColor(51, 0, 0).rgb());
}

// The time field is written as a truncated integer, and the text has 43 fields, the last one empty
// after the trailing '|'.
TEST(Gradient, TextTruncatesTimeAndHas43Fields)
{
  Gradient g(kClear);
  g.mTime = 3.7f;
  const QString text = g.ToMetadata();
  const QStringList fields = text.split('|', Qt::KeepEmptyParts);
  ASSERT_EQ(fields.size(), 43);
  // 3.7 is written as 3, so the text still equals the rainbow's.
  EXPECT_EQ(fields[4], "3");
  EXPECT_EQ(fields[42], "");
  EXPECT_EQ(text.toStdString(), kRainbowText);

  // Turning timing off changes two fields: field 3 becomes 0 and field 41 becomes F.
  g.mUseTiming = false;
  const QStringList off = g.ToMetadata().split('|');
  EXPECT_EQ(off[3], "0");
  EXPECT_EQ(off[41], "F");
}

// A time field near 2^31 reads as a float that no int holds; the time is
// bounded on reading, and whatever mTime holds is written within that bound,
// so writing and copying never convert an out-of-range float.
TEST(Gradient, TimeIsBoundedOnReadingAndWriting)
{
  struct ReadCase
  {
    const char* field;
    float time;
    const char* written;
  };
  // Read times beyond 16777216 (2^24, up to which every integer is exact in a float) clamp to plus
  // or minus 16777216; times within the bound are kept, e.g. 25 reads as 25.0 and writes back as
  // 25.
  const ReadCase reads[] = {
    {"2147483647", 16777216.0f, "16777216"}, {"-2147483648", -16777216.0f, "-16777216"},
    {"16777217", 16777216.0f, "16777216"},   {"16777216", 16777216.0f, "16777216"},
    {"-16777216", -16777216.0f, "-16777216"}, {"25", 25.0f, "25"},
  };
  // The case's time field is spliced between the rainbow's fields 0 to 3 and 5 to 42, so only the
  // time differs from kRainbowText.
  const QString head = "V|150|G|1|";
  const QString tail = "|T|T|T|T|T|T|T|T|T|213|25|32|222|132|21|222|197|26|47|194|57|4|167|225|13|95|216|121|"
                       "56|170|212|0|126|213|25|32|T|";
  for (const ReadCase& c : reads) {
    Gradient g(kClear);
    QString error;
    ASSERT_TRUE(g.FromMetadata(head + c.field + tail, &error)) << error.toStdString();
    EXPECT_EQ(g.mTime, c.time) << c.field;
    EXPECT_EQ(g.ToMetadata().split('|')[4], c.written) << c.field;
    // The copy must write the same text, so copying carries the bounded time unchanged.
    Gradient copy(g);
    EXPECT_EQ(copy.ToMetadata(), g.ToMetadata());
  }

  // Stored directly by the colour panel or a preset: written within the bound.
  struct WriteCase
  {
    float time;
    const char* written;
  };
  // Times stored directly: magnitudes past the bound and infinities write as plus or minus
  // 16777216, NaN writes as 0, and a negative fraction truncates toward zero, so -3.9 gives -3.
  const WriteCase writes[] = {
    {1e30f, "16777216"}, {-1e30f, "-16777216"}, {std::numeric_limits<float>::infinity(), "16777216"},
    {std::numeric_limits<float>::quiet_NaN(), "0"}, {2147483648.0f, "16777216"}, {-3.9f, "-3"},
  };
  for (const WriteCase& c : writes) {
    Gradient g(kClear);
    g.mTime = c.time;
    EXPECT_EQ(g.ToMetadata().split('|')[4], c.written) << c.time;
  }
}

// Rainbow, odd gradient and shades are each written and read back into a red gradient; text,
// colours, flags and timing flag come back equal, all stops opaque.
TEST(Gradient, TextRoundTrips)
{
  for (const Gradient& source : {Gradient(kClear), MakeOddGradient(), Gradient(QColor(20, 140, 90))}) {
    const QString text = source.ToMetadata();
    SCOPED_TRACE(text.toStdString());
    Gradient read(QColor(255, 0, 0));
    QString error;
    ASSERT_TRUE(read.FromMetadata(text, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(read.ToMetadata(), text);
    EXPECT_EQ(read.mStopEnabled, source.mStopEnabled);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(read.mStopColors[i].rgb(), source.mStopColors[i].rgb()) << i;
      EXPECT_EQ(read.mStopColors[i].alpha(), 255);
    }
    EXPECT_EQ(read.mUseTiming, source.mUseTiming);
    // The text holds the time as an integer, so 42.9 returns as 42.
    EXPECT_FLOAT_EQ(read.mTime, static_cast<float>(static_cast<int>(source.mTime)));
    // A successful read leaves mHasTiming false, so a later Assign from this gradient does not
    // hand over its timing.
    EXPECT_FALSE(read.mHasTiming);
  }
}

TEST(Gradient, ReadGradientDoesNotCarryTimingIntoAssign)
{
  Gradient read(kClear);
  read.mTime = 3.7f;
  ASSERT_TRUE(read.FromMetadata(read.ToMetadata()));
  EXPECT_TRUE(read.mUseTiming);
  EXPECT_FLOAT_EQ(read.mTime, 3.0f);
  EXPECT_FALSE(read.mHasTiming);

  Gradient target = MakeOddGradient(); // timing off, time 42.9
  // The source lacks mHasTiming, so Assign copies stops and flags but the target keeps its own
  // timing (off, 42.9).
  target.Assign(read);
  EXPECT_FALSE(target.mUseTiming);
  EXPECT_FLOAT_EQ(target.mTime, 42.9f);
  EXPECT_FALSE(target.mHasTiming);
  EXPECT_EQ(target.mStopColors, read.mStopColors);
  EXPECT_EQ(target.mStopEnabled, read.mStopEnabled);

  // A gradient that carries timing hands it over.
  Gradient carrier(kClear);
  carrier.mTime = 12.0f;
  target.Assign(carrier);
  EXPECT_TRUE(target.mUseTiming);
  EXPECT_FLOAT_EQ(target.mTime, 12.0f);
  EXPECT_TRUE(target.mHasTiming);
}

// Fields 0 and 2 are not checked, versions 2000 and 2014 are accepted as well as 150, and any
// non-zero timing number counts as on; each read writes back as exactly the rainbow text, version
// 150 included.
TEST(Gradient, AcceptedVersionsAndLenientFields)
{
  struct Case
  {
    const char* name;
    int field;
    const char* value;
  };
  const std::vector<Case> cases = {
    {"version 2000", 1, "2000"},
    {"version 2014", 1, "2014"},
    {"field 0 not examined", 0, "X"},
    {"field 2 not examined", 2, ""},
    {"timing as any non-zero number", 3, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList fields = QString(kRainbowText).split('|');
    fields[c.field] = c.value;
    // Starting from the odd gradient shows that the read replaced every one of its fields.
    Gradient g = MakeOddGradient();
    ASSERT_TRUE(g.FromMetadata(fields.join('|')));
    EXPECT_EQ(g.ToMetadata().toStdString(), kRainbowText);
  }

  // Only an exact "T" enables a stop; trailing fields are ignored.
  QStringList fields = QString(kRainbowText).split('|');
  // Lowercase t, true and an empty flag all count as disabled; field 41 and the extra fields are
  // not checked.
  fields[5] = "t";
  fields[6] = "true";
  fields[7] = "";
  fields[41] = "garbage";
  fields << "more" << "fields";
  Gradient g(kClear);
  ASSERT_TRUE(g.FromMetadata(fields.join('|')));
  // Stops 0, 1 and 2 (fields 5, 6 and 7) are off; the rest keep the rainbow's T.
  EXPECT_EQ(g.mStopEnabled, (std::vector<bool>{false, false, false, true, true, true, true, true, true}));
}

// Malformed gradient text is refused as a whole: nothing changes and nobody
// is notified, even when the fault lies after fields that did parse.
TEST(Gradient, MalformedTextIsRefusedAndChangesNothing)
{
  // Rainbow text with one field replaced.
  const auto replaced = [](int field, const char* value) {
    QStringList f = QString(kRainbowText).split('|');
    f[field] = value;
    return f.join('|');
  };
  // Rainbow text cut to its first count fields, e.g. 31 keeps fields 0 to 30.
  const auto truncated = [](int count) { return QString(kRainbowText).split('|').mid(0, count).join('|'); };

  struct Case
  {
    const char* name;
    QString text;
  };
  // Covers wrong or unparsable versions, text cut after each header field or inside the flags and
  // colours, and channels that are not integers from 0 to 255.
  const std::vector<Case> cases = {
    {"empty", ""},
    {"only V", "V"},
    {"version 149", replaced(1, "149")},
    {"version 151", replaced(1, "151")},
    {"version 1999", replaced(1, "1999")},
    {"version not a number", replaced(1, "1.5.0")},
    {"version empty", replaced(1, "")},
    {"ends after G", "V|150|G"},
    {"ends after timing", "V|150|G|1"},
    {"ends after time", "V|150|G|1|3"},
    {"timing not a number", replaced(3, "yes")},
    {"time empty", replaced(4, "")},
    {"time not a number", replaced(4, "abc")},
    {"time with a fraction", replaced(4, "3.7")},
    {"ends inside the flags", truncated(9)},
    {"ends before the colours", truncated(14)},
    {"missing blue of stop 5", truncated(31)},
    {"missing blue of stop 8", truncated(40)},
    {"red not a number", replaced(14, "red")},
    {"green empty", replaced(18, "")},
    {"negative blue", replaced(22, "-1")},
    {"channel above 255", replaced(30, "256")},
    {"channel with a fraction", replaced(33, "12.5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Gradient g = MakeOddGradient();
    // Set so a refused read can be seen not to clear it, unlike a successful read.
    g.mHasTiming = true;
    // Taken before the listeners are added, since a copy carries the listener lists along.
    const Gradient before = g;
    int notifications = 0;
    // false: the listener is not called on registration, so any count comes from FromMetadata.
    g.AddColorChangedCallback([&](int, QColor) { ++notifications; }, false);
    g.AddEnabledChangedCallback([&](int, bool) { ++notifications; }, false);

    QString error;
    EXPECT_FALSE(g.FromMetadata(c.text, &error));
    EXPECT_FALSE(error.isEmpty());
    // Version faults start with "Unsupported gradient text", all other faults with "Gradient
    // text".
    EXPECT_TRUE(error.startsWith("Gradient text") || error.startsWith("Unsupported gradient text"))
      << error.toStdString();
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(g.ToMetadata(), before.ToMetadata());
    EXPECT_EQ(g.mStopColors, before.mStopColors);
    EXPECT_EQ(g.mStopEnabled, before.mStopEnabled);
    EXPECT_EQ(g.mUseTiming, before.mUseTiming);
    EXPECT_FLOAT_EQ(g.mTime, before.mTime);
    EXPECT_TRUE(g.mHasTiming);
    // Without an error slot the answer is the same.
    EXPECT_FALSE(g.FromMetadata(c.text));
  }
}

// Each error names the field number and, for a channel, which channel of which stop, and quotes
// the value it refused.
TEST(Gradient, MalformedTextErrorsNameTheFault)
{
  Gradient g(kClear);
  QString error;
  EXPECT_FALSE(g.FromMetadata("V|151|G|1|3|", &error));
  EXPECT_EQ(error, "Unsupported gradient text version \"151\".");
  EXPECT_FALSE(g.FromMetadata("V|150|G|1", &error));
  EXPECT_EQ(error, "Gradient text is truncated: field 4 (time) is missing.");
  QStringList f = QString(kRainbowText).split('|');
  // Field 29 is 14 + 5 * 3, the red of stop 5.
  f[29] = "x";
  EXPECT_FALSE(g.FromMetadata(f.join('|'), &error));
  EXPECT_EQ(error, "Gradient text field 29 (red of stop 5) is not a colour value: \"x\".");
}

// Setters compare the new colour or flag with the stored one and call listeners only on a
// difference; an index outside 0 to 8 throws std::out_of_range.
TEST(Gradient, SettersNotifyOnlyOnChange)
{
  Gradient g(kClear);
  std::vector<std::string> log;
  g.AddColorChangedCallback([&](int i, QColor c) { log.push_back("c" + std::to_string(i) + c.name().toStdString()); },
                            false);
  g.AddEnabledChangedCallback([&](int i, bool on) { log.push_back("e" + std::to_string(i) + (on ? "1" : "0")); },
                              false);

  g.SetColor(2, QColor(222, 197, 26));     // same colour
  g.SetColor(2, QColor(222, 197, 26, 10)); // same but for alpha: not even alpha is taken
  g.SetEnabled(2, true);
  EXPECT_TRUE(log.empty());
  // The stop stays opaque because a change in alpha alone was ignored as a whole.
  EXPECT_EQ(g.mStopColors[2].alpha(), 255);

  g.SetColor(2, QColor(1, 2, 3));
  g.SetEnabled(2, false);
  // Colours are logged as lowercase #rrggbb; the flag change logs 0 for false.
  EXPECT_EQ(log, (std::vector<std::string>{"c2#010203", "e20"}));
  EXPECT_THROW(g.SetColor(9, Qt::red), std::out_of_range);
  EXPECT_THROW(g.SetEnabled(-1, false), std::out_of_range);

  // An HSL stop is compared in HSL: the same hue, saturation and lightness
  // given as RGB is no change.
  Gradient shades(QColor(255, 0, 0));
  int shadeCalls = 0;
  shades.AddColorChangedCallback([&](int, QColor) { ++shadeCalls; }, false);
  // toRgb gives stop 4 as RGB; SetColor compares it in HSL with the stored shade and finds no
  // change.
  shades.SetColor(4, shades.mStopColors[4].toRgb());
  EXPECT_EQ(shadeCalls, 0);
}

// Registering with true calls the listener once for each stop right away; Assign notifies every
// stop even when nothing differs, colour before flag for each stop in turn.
TEST(Gradient, CallNowAndAssignNotifyEveryStop)
{
  Gradient g(kClear);
  std::vector<int> colourStops;
  std::vector<int> flagStops;
  std::vector<char> order;
  g.AddColorChangedCallback(
    [&](int i, QColor) {
      colourStops.push_back(i);
      order.push_back('c');
    },
    true);
  g.AddEnabledChangedCallback(
    [&](int i, bool) {
      flagStops.push_back(i);
      order.push_back('e');
    },
    true);
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(colourStops, all);
  EXPECT_EQ(flagStops, all);

  colourStops.clear();
  flagStops.clear();
  order.clear();
  // 9 colour plus 9 flag calls, interleaved c, e, c, e by stop.
  g.Assign(Gradient(kClear)); // equal gradient: still 18 notifications
  EXPECT_EQ(colourStops, all);
  EXPECT_EQ(flagStops, all);
  ASSERT_EQ(order.size(), 18u);
  for (size_t i = 0; i < order.size(); ++i)
    EXPECT_EQ(order[i], i % 2 == 0 ? 'c' : 'e');

  // Assign takes name, stops and target fade and keeps the listeners.
  Gradient source = MakeOddGradient();
  source.mGradientName = "00007";
  source.mGradientTargetColor = 2;
  g.Assign(source);
  EXPECT_EQ(g.mGradientName, "00007");
  EXPECT_EQ(g.mGradientTargetColor, 2);
  EXPECT_EQ(g.mStopColors, source.mStopColors);
  EXPECT_EQ(g.mStopEnabled, source.mStopEnabled);
  // Assign leaves the listener lists alone: g keeps its one listener and source still has none.
  EXPECT_EQ(g.mColorChangedCallbacks.mCallbacks.size(), 1u);
  EXPECT_TRUE(source.mColorChangedCallbacks.mCallbacks.empty());

  // Copies take the listener lists along and notify nobody.
  colourStops.clear();
  // Copy construction takes the listener list along but calls none of them.
  Gradient copy = g;
  EXPECT_EQ(copy.mColorChangedCallbacks.mCallbacks.size(), 1u);
  EXPECT_TRUE(colourStops.empty());
}

// A throwing listener's exception leaves SetColor after the new colour is stored, and the
// callbacks' mProcessing flag is back to false afterwards.
TEST(Gradient, ListenerExceptionLeavesSetterAndClearsFlag)
{
  Gradient g(kClear);
  g.AddColorChangedCallback([](int, QColor) { throw std::runtime_error("listener"); }, false);
  EXPECT_THROW(g.SetColor(0, QColor(1, 1, 1)), std::runtime_error);
  EXPECT_FALSE(g.mColorChangedCallbacks.mProcessing);
  EXPECT_EQ(g.mStopColors[0], QColor(1, 1, 1));
}

// Rotate moves each stop one place up, stop 8 wrapping to 0; Flip reverses the order and undoes
// itself; Swap exchanges two stops; flags move with their colours each time.
TEST(Gradient, SwapFlipAndRotateMoveColoursWithFlags)
{
  Gradient g(kClear);
  for (int i = 0; i < 9; ++i) {
    g.mStopColors[i] = QColor(10 * i, 0, 0); // A..I as 0, 10, ..., 80
    // Even stops on and odd off, so a flag left behind by its colour would show.
    g.mStopEnabled[i] = i % 2 == 0;
  }
  const Gradient original = g;
  std::vector<int> changed;
  g.AddColorChangedCallback([&](int i, QColor) { changed.push_back(i); }, false);

  g.Rotate();
  EXPECT_EQ(g.mStopColors[0].red(), 80);
  for (int i = 1; i < 9; ++i) {
    EXPECT_EQ(g.mStopColors[i].red(), 10 * (i - 1));
    EXPECT_EQ(g.mStopEnabled[i], original.mStopEnabled[i - 1]);
  }
  EXPECT_EQ(g.mStopEnabled[0], original.mStopEnabled[8]);
  // Rotate notifies every stop once, from the last to the first.
  EXPECT_EQ(changed, (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1, 0}));

  Gradient f = original;
  f.Flip();
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(f.mStopColors[i].red(), 10 * (8 - i));
    EXPECT_EQ(f.mStopEnabled[i], original.mStopEnabled[8 - i]);
  }
  f.Flip();
  EXPECT_EQ(f.mStopColors, original.mStopColors);
  EXPECT_EQ(f.mStopEnabled, original.mStopEnabled);

  Gradient s = original;
  s.Swap(0, 1);
  EXPECT_EQ(s.mStopColors[0].red(), 10);
  EXPECT_EQ(s.mStopColors[1].red(), 0);
  EXPECT_FALSE(s.mStopEnabled[0]);
  EXPECT_TRUE(s.mStopEnabled[1]);
}

// Stops spread evenly across the width; each stop's column holds its colour, and the midpoint
// between two stops holds their average, within 3 per channel.
TEST(GradientPaint, SamplesAtAndBetweenStops)
{
  const Gradient rainbow(kClear);
  // 800 wide: stop i lies at x = 100 i.
  QImage image(800, 3, QImage::Format_ARGB32_Premultiplied);
  rainbow.Paint(image, true);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    for (int y = 0; y < 3; ++y)
      ExpectNearColor(image.pixelColor(100 * i, y), rainbow.mStopColors[i], 3);
    ExpectNearColor(image.pixelColor(100 * i + 50, 1), Mix(rainbow.mStopColors[i], rainbow.mStopColors[i + 1]), 3);
  }
  // Stop 8 falls at x = 800, past the last column, so column 799 is compared with it.
  ExpectNearColor(image.pixelColor(799, 2), rainbow.mStopColors[8], 3);
}

TEST(GradientPaint, DisabledStopsAreLeftOut)
{
  // Disabled stops keep the others in place: with stops 1 and 2 off, stops 0 and 3 stay at x = 0
  // and 300.
  Gradient g(kClear);
  g.SetEnabled(1, false);
  g.SetEnabled(2, false);
  QImage image(800, 1, QImage::Format_ARGB32);
  g.Paint(image, false);
  // Stops 0 and 3 are joined directly: x = 150 lies half way.
  ExpectNearColor(image.pixelColor(150, 0), Mix(g.mStopColors[0], g.mStopColors[3]), 3);
  ExpectNearColor(image.pixelColor(300, 0), g.mStopColors[3], 3);

  // A single enabled stop fills everything with it.
  for (int i = 0; i < 9; ++i)
    g.SetEnabled(i, i == 4);
  g.Paint(image, false);
  for (int x : {0, 10, 400, 799})
    EXPECT_EQ(image.pixelColor(x, 0), g.mStopColors[4]) << x;

  // Without any stop the toolkit's black-to-white default is used.
  g.SetEnabled(4, false);
  g.Paint(image, false);
  ExpectNearColor(image.pixelColor(0, 0), QColor(0, 0, 0), 2);
  ExpectNearColor(image.pixelColor(799, 0), QColor(255, 255, 255), 2);
}

// Paint replaces pixels instead of blending over them, so a half-transparent stop keeps alpha 128
// over a red fill; MakePreview returns a pixmap of the asked size, and a null one for an empty
// size.
TEST(GradientPaint, ReplacesOldContentAndPreviewHasTheSize)
{
  Gradient g(kClear);
  g.mStopColors[0] = QColor(0, 0, 255, 128);
  QImage image(800, 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::red);
  g.Paint(image, false);
  // Painted over the red, the half transparent blue would come out opaque.
  EXPECT_NEAR(image.pixelColor(0, 0).alpha(), 128, 2);
  EXPECT_LE(image.pixelColor(0, 0).red(), 10); // over red it would be near 127

  const QPixmap preview = g.MakePreview(QSize(40, 12));
  EXPECT_EQ(preview.size(), QSize(40, 12));
  EXPECT_TRUE(g.MakePreview(QSize(0, 0)).isNull());
}

// For each target the plain paint made opaque is the result without fade, and with fade each
// column is that colour passed through Palette::FadeToTarget, checked exactly in every row.
TEST(GradientPaint, TargetFadesAlongTheWidth)
{
  Gradient g(kClear);
  g.mStopColors[3] = QColor(47, 194, 57, 100); // made opaque by the fade pass
  QImage plain(101, 4, QImage::Format_ARGB32_Premultiplied);
  g.Paint(plain, false);

  // 5 is neither named target; the checks below expect it to fade toward white like LIGHT.
  for (int target : {int(PaletteGradientTargetColor::DARK), int(PaletteGradientTargetColor::LIGHT), 5}) {
    SCOPED_TRACE(target);
    g.mGradientTargetColor = target;
    QImage faded(101, 4, QImage::Format_ARGB32_Premultiplied);
    g.Paint(faded, true);
    QImage opaque(101, 4, QImage::Format_ARGB32_Premultiplied);
    g.Paint(opaque, false);
    for (int x = 0; x <= 100; ++x) {
      QColor source = plain.pixelColor(x, 0);
      source.setAlpha(255);
      QColor expected = source;
      // The factor runs from 0 at x = 0 to 1 at x = 100, the last column of the 101-wide image.
      Palette::FadeToTarget(expected, target, static_cast<float>(x) / 100.0f);
      for (int y = 0; y < 4; ++y) {
        ASSERT_EQ(faded.pixel(x, y), expected.rgba()) << x << "," << y;
        ASSERT_EQ(opaque.pixel(x, y), source.rgba()) << x << "," << y;
      }
      if (target == PaletteGradientTargetColor::DARK)
        EXPECT_LE(faded.pixelColor(x, 0).lightnessF(), 1.0 - x / 100.0 + 0.01);
      else
        EXPECT_GE(faded.pixelColor(x, 0).lightnessF(), x / 100.0 - 0.01);
    }
    const QColor end = faded.pixelColor(100, 2);
    EXPECT_EQ(end.rgba(), target == PaletteGradientTargetColor::DARK ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    // At the start the fade leaves the colour as painted.
    ExpectNearColor(faded.pixelColor(0, 0), plain.pixelColor(0, 0), 1);
  }

  // A single column is the start of the fade: its colour (the middle of the
  // gradient) stays.
  g.mGradientTargetColor = PaletteGradientTargetColor::DARK;
  // With width 1 the fade factor is 0, so the column keeps the colour at the gradient's middle,
  // stop 4.
  QImage column(1, 5, QImage::Format_ARGB32);
  g.Paint(column, true);
  ExpectNearColor(column.pixelColor(0, 4), g.mStopColors[4], 2);
}
