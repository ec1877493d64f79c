/*
 * Tests StrokeElement's writer and reader for a stroke: ToText turns an EditorPath, and optionally
 * a BoundingBoxEditor's scales, into indented XML text; Load reads a parsed element back into an
 * EditorPath against a live flame brush; ReadSurfaceScale, LayerText and LoadIntoLayer do the same
 * for box scales and editable layers. Most tests write a StrokeSample, parse it with Parse and
 * compare floats through Bits so that no rounding goes unseen. ReaderCases edits one written
 * document per case with small DOM helpers, loads it into a fresh path and compares the
 * runtime_error text, empty on success, then runs an optional check on what was stored.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <gtest/gtest.h>

#include "bounding_box_editor.h"
#include "editor_path.h"
#include "flame_brush_rig.h"
#include "gradient.h"
#include "layer_editable.h"
#include "stroke_element.h"

#include "stroke_test_support.h"

using namespace stroke_test;

namespace {

// Parsed without namespace processing; a failure is reported with Qt's message and line but does
// not stop the test, which then fails at its own checks.
QDomDocument Parse(QString const& text)
{
  QDomDocument doc;
  QString error;
  int line = 0;
  EXPECT_TRUE(doc.setContent(text, false, &error, &line)) << error.toStdString() << " at line " << line;
  return doc;
}

}  // namespace

TEST(StrokeElement, RoundTripKeepsEveryValueTheReplayReads)
{
  // Both palette kinds are written, since the reader takes a different branch for a gradient and
  // for a basic colour.
  for (bool useGradient : {true, false}) {
    SCOPED_TRACE(useGradient ? "gradient" : "basic colour");
    StrokeSample sample(useGradient);
    // An empty indent string; the indentation is checked separately in
    // WrittenInTheDocumentsOwnStyle.
    const QDomDocument doc = Parse(StrokeElement::ToText(sample.path, &sample.box, QString()));

    // Loaded against a brush with its own defaults: every value must come
    // from the document.
    FlameBrushRig live;
    EditorPath loaded(&live.viewport);
    EXPECT_TRUE(StrokeElement::Load(&loaded, doc.documentElement(), *live.flame));
    ExpectSameStroke(loaded, sample.path);

    BoundingBoxEditor box(&live.mouse, &live.viewport);
    // Reads surface_scale, scale_x and scale_y from the stroke element's attributes into the box.
    EXPECT_TRUE(StrokeElement::ReadSurfaceScale(&box, doc.documentElement()));
    // Exact to the bit: the loaded float must equal the written one, not merely be close to it.
    EXPECT_EQ(Bits(box.mScale), Bits(sample.box.mScale));
    // 1.3 and 0.7 are the scale_x and scale_y the sample box is written with, as the first line
    // checked in WrittenInTheDocumentsOwnStyle shows.
    EXPECT_EQ(Bits(box.mScaleX), Bits(1.3f));
    EXPECT_EQ(Bits(box.mScaleY), Bits(0.7f));
  }
}

// Guards the round-trip test: if plain text conversion kept these values, passing it would prove
// nothing about the writer's precision.
TEST(StrokeElement, SixDigitTextWouldMoveTheSampleValues)
{
  // The round trip above only proves something if the usual six significant
  // digits lose these values.
  StrokeSample sample(true);
  for (ChainIds::Enum id : {ChainIds::SLOW_1, ChainIds::MASS_2}) {
    ParameterFloat const* p = sample.path.mPaintParams.mStringsParameters.GetFloat(id);
    // A clone, so the sample's own parameter stays as written while the copy is overwritten from
    // text.
    std::unique_ptr<ParameterFloat> copy(p->Clone());
    // The text must parse, yet yield a different bit pattern than the value it came from.
    ASSERT_TRUE(copy->ValueFromString(p->ValueToString()));
    EXPECT_NE(Bits(copy->mValue), Bits(p->mValue)) << p->mName;
  }
  // Nor would reading through double: this one comes back one ulp off.
  const float odd = sample.path.mFirstFrameStrings->mVx[9];
  // The stored value's text, parsed as double and narrowed to float, lands on a neighbouring
  // float, so the round trip above only passes if the reader avoids that path.
  EXPECT_NE(Bits(static_cast<float>(QStringLiteral("7.038531e-26").toDouble())), Bits(odd));
}

TEST(StrokeElement, LoadedStrokeGetsAnglesAndACurveOfElevenSamplesPerSegment)
{
  StrokeSample sample(false);
  // The sample's points are replaced by an L shape: (0,0) to (10,0) to (10,10).
  sample.path.mPoints.clear();
  for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}}) {
    EditorPoint p;
    p.x = x;
    p.y = y;
    sample.path.mPoints.push_back(p);
  }
  // No box editor is passed, so no surface scale attributes are needed here.
  const QDomDocument doc = Parse(StrokeElement::ToText(sample.path, nullptr, QString()));
  FlameBrushRig live;
  EditorPath loaded(&live.viewport);
  // The return value is not checked; this test looks only at what Load derives from the points.
  StrokeElement::Load(&loaded, doc.documentElement(), *live.flame);

  ASSERT_EQ(loaded.mPoints.size(), 3u);
  // Ends 180 degrees, a right angle at the corner.
  EXPECT_FLOAT_EQ(loaded.mPoints[0].angle, 180.0f);
  EXPECT_NEAR(loaded.mPoints[1].angle, 90.0f, 1e-4);
  EXPECT_FLOAT_EQ(loaded.mPoints[2].angle, 180.0f);
  // 11 samples on each of the two segments and the last point.
  ASSERT_EQ(loaded.mCurve.size(), 23u);
  EXPECT_EQ(loaded.mCurve.front(), Coord2d<float>(0.0f, 0.0f));
  // Indices 0 to 10 belong to the first segment, so index 11 is the start of the second, the
  // corner (10,0).
  EXPECT_EQ(loaded.mCurve[11], Coord2d<float>(10.0f, 0.0f));
  EXPECT_EQ(loaded.mCurve.back(), Coord2d<float>(10.0f, 10.0f));
}

// One point with known values, so whole written lines can be compared as text.
TEST(StrokeElement, WrittenInTheDocumentsOwnStyle)
{
  StrokeSample sample(false);
  sample.path.mPoints.resize(1);
  EditorPoint& p = sample.path.mPoints[0];
  p.x = 1.5f;
  p.y = -2.0f;
  p.pressure = 0.25f;
  p.is_snap = true;
  p.is_helper = false;
  p.mbut = 1;
  p.type = 1;
  // Every line starts with this indent; each level of nesting adds one more tab, putting points at
  // five tabs and colours and parameters at six.
  const QString text = StrokeElement::ToText(sample.path, &sample.box, QStringLiteral("\t\t\t"));

  // The text ends with a line feed, so splitting leaves an empty last entry.
  const QStringList lines = text.split(QLatin1Char('\n'));
  ASSERT_GT(lines.size(), 2);
  EXPECT_TRUE(lines.last().isEmpty()) << "every line ends with a line feed";
  // Every line except that empty last entry.
  for (int i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].startsWith(QLatin1String("\t\t\t"))) << lines[i].toStdString();
    EXPECT_TRUE(lines[i].trimmed().startsWith(QLatin1Char('<'))) << lines[i].toStdString();
  }
  // Floats are written with just as many digits as reading them back needs: 0.33333334 takes
  // eight, 1.3 takes two.
  EXPECT_EQ(lines.first().toStdString(),
            "\t\t\t<stroke viewport_scale='0.33333334' surface_scale='0.90999997' scale_x='1.3' scale_y='0.7'>");
  // Flags are written as 1 and 0, and a whole number such as -2 without a decimal point.
  EXPECT_TRUE(lines.contains(QStringLiteral(
    "\t\t\t\t\t<point x='1.5' y='-2' pressure='0.25' is_snap='1' is_helper='0' mbut='1' type='1'/>")));
  // The seed is written as unsigned: 4294967173 is 2^32 − 123, the same value the "negative seed"
  // case reads from "-123".
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\t<string_seed>4294967173</string_seed>")));
  // Colours are written with the alpha pair first, after the hash.
  EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\t\t\t\t<color val='#c70c2238'/>")));
  // Each parameter name carries its set's prefix; 137 is the sample's particle count, also checked
  // in ReaderCases.
  EXPECT_TRUE(lines.contains(
    QStringLiteral("\t\t\t\t\t\t<parameter name='StringsParameterIds::PART_NUM' value='137'/>")));
  EXPECT_TRUE(lines.contains(
    QStringLiteral("\t\t\t\t\t\t<parameter name='BrushFlameParameterIds::DO_FILL' value='0'/>")));
  EXPECT_EQ(lines[lines.size() - 2].toStdString(), "\t\t\t</stroke>");
  // All MAX_PARTICLES slots are written, not only the 137 the count covers.
  EXPECT_EQ(text.count(QStringLiteral("<particle ")), StringVec::MAX_PARTICLES);
  // Every parameter of both sets, once.
  EXPECT_EQ(text.count(QStringLiteral("<parameter ")),
            static_cast<int>(sample.rig.flame->mParameters.mMap.size() +
                             sample.rig.flame->mStrings.mParameters.mMap.size()));
}

TEST(StrokeElement, AttributeTextIsEscapedAndReadsBack)
{
  // A text parameter whose name and value hold every character that may not
  // stand raw in an apostrophe-quoted attribute.
  std::string savedTarget;
  std::string liveTarget;
  const std::string name = "Tom's & Jerry's <b>";
  StrokeSample sample(false);
  // Id 40 is given to a new text parameter, and Set copies both sets again so the path stores it
  // alongside the sample's gradient and colour.
  sample.rig.flame->mParameters.Add(new ParameterString(&savedTarget, 40, name, "a'b&c<d>e\"f"));
  const Gradient gradient = sample.path.mPaintParams.mGradient;
  const QColor basic = sample.path.mPaintParams.mBasicColor;
  sample.path.mPaintParams.Set(sample.rig.flame->mParameters, sample.rig.flame->mStrings.mParameters, gradient,
                               basic, false);
  const QString text = StrokeElement::ToText(sample.path, nullptr, QString());
  // Apostrophe, ampersand and less-than are escaped; greater-than and the double quote may stay
  // raw inside apostrophes, as the expected text shows.
  EXPECT_TRUE(text.contains(QStringLiteral("name='Tom&apos;s &amp; Jerry&apos;s &lt;b>'")));

  FlameBrushRig live;
  // The live brush needs a parameter of the same name, or the load fails with "not found".
  live.flame->mParameters.Add(new ParameterString(&liveTarget, 40, name, std::string()));
  EditorPath loaded(&live.viewport);
  StrokeElement::Load(&loaded, Parse(text).documentElement(), *live.flame);
  // Every escaped character reads back unchanged through the DOM parser.
  EXPECT_EQ(loaded.mPaintParams.mBrushFlameParameters.Get(static_cast<Ids::Enum>(40))->ValueToString(),
            "a'b&c<d>e\"f");
}

// ---------------------------------------------------------------------------
// The reader, case by case, on a written stroke with one edit each.

namespace {

// The root itself when its tag matches, otherwise the first element with that tag in document
// order, or a null element when there is none.
QDomElement Find(QDomDocument& doc, QString const& tag)
{
  if (doc.documentElement().tagName() == tag)
    return doc.documentElement();
  return doc.elementsByTagName(tag).item(0).toElement();
}

// Does nothing when the tag is absent, so WithoutFrom can ask for tags already gone.
void Remove(QDomDocument& doc, QString const& tag)
{
  QDomElement e = Find(doc, tag);
  if (!e.isNull())
    e.parentNode().removeChild(e);
}

// Text children go too, which empties string_seed or leaves a list with no items.
void RemoveChildren(QDomElement e)
{
  while (!e.firstChild().isNull())
    e.removeChild(e.firstChild());
}

QDomElement Append(QDomDocument& doc, QDomElement parent, QString const& tag,
                   std::vector<std::pair<QString, QString>> const& attributes)
{
  QDomElement e = doc.createElement(tag);
  for (auto const& [name, value] : attributes)
    e.setAttribute(name, value);
  parent.appendChild(e);
  return e;
}

void SetAttribute(QDomDocument& doc, QString const& tag, QString const& name, QString const& value)
{
  Find(doc, tag).setAttribute(name, value);
}

void RemoveAttribute(QDomDocument& doc, QString const& tag, QString const& name)
{
  Find(doc, tag).removeAttribute(name);
}

// A palette of the given type holding one colour element.
void UseColour(QDomDocument& doc, QString const& type, QString const& colour)
{
  // All of the palette's children are dropped before the one colour element goes in.
  QDomElement palette = Find(doc, QStringLiteral("palette"));
  RemoveChildren(palette);
  palette.setAttribute(QStringLiteral("type"), type);
  Append(doc, palette, QStringLiteral("color"), {{QStringLiteral("val"), colour}});
}

// One brush or strings item replacing the list.
void OnlyParameter(QDomDocument& doc, QString const& list, QString const& name, QString const& value)
{
  QDomElement e = Find(doc, list);
  RemoveChildren(e);
  Append(doc, e, QStringLiteral("parameter"), {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
}

std::function<void(QDomDocument&)> Colour(char const* type, char const* name)
{
  // Captures the pointers by value; the callers pass string literals, which outlive the lambda.
  return [=](QDomDocument& doc) { UseColour(doc, QString::fromLatin1(type), QString::fromLatin1(name)); };
}

std::function<void(QDomDocument&)> Only(char const* list, char const* name, char const* value)
{
  return [=](QDomDocument& doc) {
    OnlyParameter(doc, QString::fromLatin1(list), QString::fromLatin1(name), QString::fromLatin1(value));
  };
}

// The tags the reader requires, in the order it looks for them (color only
// for a basic-colour palette).
const QStringList kRequiredInOrder = {
  QStringLiteral("first_frame_string"), QStringLiteral("first_frame_mouse"), QStringLiteral("pos_prev"),
  QStringLiteral("pos"),                QStringLiteral("pos_press"),         QStringLiteral("pos_release"),
  QStringLiteral("string_seed"),        QStringLiteral("points"),            QStringLiteral("paint_params"),
  QStringLiteral("palette"),            QStringLiteral("gradient"),          QStringLiteral("brush"),
  QStringLiteral("strings")};

// Without the tag at index and every tag checked after it: the error must
// name this one, so no later tag is looked for first.
std::function<void(QDomDocument&)> WithoutFrom(int index)
{
  // From the end back to index: WithoutFrom(9) removes strings, brush, gradient and palette, in
  // that order.
  return [index](QDomDocument& doc) {
    for (int i = kRequiredInOrder.size() - 1; i >= index; --i)
      Remove(doc, kRequiredInOrder[i]);
  };
}

std::string Missing(char const* tag)
{
  // The expected text when Load reports a missing tag; the first two cases in ReaderCases expect a
  // "Load(): " prefix and spell their texts out instead.
  return std::string("error: missing <") + tag + "> tag";
}

struct ReaderCase
{
  // Label shown through SCOPED_TRACE when a case fails.
  char const* what;
  std::function<void(QDomDocument&)> edit;
  std::string error;                                // empty: the load succeeds
  std::function<void(EditorPath const&)> check;     // on the loaded (or partly loaded) path
};

// Brush parameters are looked up by Ids, the strings set by ChainIds; the overloads pick the set
// from the id type.
ParameterFloat const* StoredFloat(EditorPath const& path, Ids::Enum id)
{
  return path.mPaintParams.mBrushFlameParameters.GetFloat(id);
}

ParameterFloat const* StoredFloat(EditorPath const& path, ChainIds::Enum id)
{
  return path.mPaintParams.mStringsParameters.GetFloat(id);
}

ParameterInt const* StoredInt(EditorPath const& path, ChainIds::Enum id)
{
  return path.mPaintParams.mStringsParameters.GetInt(id);
}

QColor Stop(EditorPath const& path, int i)
{
  // Index 0 to 8; the reader keeps nine stops.
  return path.mPaintParams.mGradient.mStopColors[i];
}

}  // namespace

TEST(StrokeElement, ReaderCases)
{
  const QColor white(255, 255, 255);
  const Gradient defaults(QColor(0, 0, 0, 0));
  const QString point = QStringLiteral("point");

  // Every case starts from a fresh parse of the same written gradient sample, so no edit reaches
  // another case.
  const std::vector<ReaderCase> cases = {
    // Missing elements, in the order they are checked.
    {"no first_frame_string", WithoutFrom(0), "Load(): error: missing <first_frame_string> tag", {}},
    {"no first_frame_mouse", WithoutFrom(1), "Load(): error: missing <first_frame_mouse> tag",
     [](EditorPath const& p) {
       // What was read before the failure stays.
       EXPECT_EQ(p.mFirstFrameStrings->mCount, 137);
     }},
    {"no pos_prev", WithoutFrom(2), Missing("pos_prev"), {}},
    {"no pos", WithoutFrom(3), Missing("pos"), {}},
    {"no pos_press", WithoutFrom(4), Missing("pos_press"), {}},
    {"no pos_release", WithoutFrom(5), Missing("pos_release"), {}},
    {"no string_seed", WithoutFrom(6), Missing("string_seed"), {}},
    {"no points", WithoutFrom(7), Missing("points"),
     [](EditorPath const& p) { EXPECT_EQ(p.mStringSeed, 0xFFFFFF85u); }},
    {"no paint_params", WithoutFrom(8), Missing("paint_params"),
     [](EditorPath const& p) {
       // The seven sample points were stored before paint_params was looked for, and the paint
       // params were never set, so they stay invalid.
       EXPECT_EQ(p.mPoints.size(), 7u);
       EXPECT_FALSE(p.mPaintParams.mValid);
     }},
    {"no palette", WithoutFrom(9), Missing("palette"), {}},
    {"no gradient in a gradient palette", WithoutFrom(10), Missing("gradient"), {}},
    {"no color in a colour palette",
     [](QDomDocument& doc) {
       // The type alone makes the reader look for color instead of gradient; brush and strings go
       // too, so the error can only name color.
       SetAttribute(doc, QStringLiteral("palette"), QStringLiteral("type"), QStringLiteral("color"));
       Remove(doc, QStringLiteral("brush"));
       Remove(doc, QStringLiteral("strings"));
     },
     Missing("color"), {}},
    {"no brush", WithoutFrom(11), Missing("brush"),
     [](EditorPath const& p) { EXPECT_TRUE(p.mPaintParams.mValid); }},
    {"no strings", WithoutFrom(12), Missing("strings"),
     [](EditorPath const& p) {
       // The brush values were taken before the failure.
       EXPECT_EQ(StoredFloat(p, Ids::OPACITY)->mValue, 0.123456789f);
     }},

    // Palette type spellings.
    {"palette GRADIENT", [](QDomDocument& doc) {
       // The type is compared without regard to case.
       SetAttribute(doc, QStringLiteral("palette"), QStringLiteral("type"), QStringLiteral("GRADIENT"));
     }, "", [](EditorPath const& p) { EXPECT_TRUE(p.mPaintParams.mUseGradient); }},
    {"palette Gradient", [](QDomDocument& doc) {
       SetAttribute(doc, QStringLiteral("palette"), QStringLiteral("type"), QStringLiteral("Gradient"));
     }, "", [](EditorPath const& p) { EXPECT_TRUE(p.mPaintParams.mUseGradient); }},
    {"palette colour", Colour("colour", "#102030"),
     "",
     [&defaults](EditorPath const& p) {
       // "colour" reads as a basic-colour palette, since it is not a gradient spelling.
       EXPECT_FALSE(p.mPaintParams.mUseGradient);
       EXPECT_EQ(p.mPaintParams.mBasicColor, QColor(0x10, 0x20, 0x30));
       // The gradient stays the default one, timing included.
       EXPECT_EQ(p.mPaintParams.mGradient.mStopColors, defaults.mStopColors);
       EXPECT_TRUE(p.mPaintParams.mGradient.mUseTiming);
       EXPECT_EQ(p.mPaintParams.mGradient.mTime, 3.0f);
     }},
    {"palette without type",
     [](QDomDocument& doc) {
       // The type is first set to something and then removed, so the palette has no type attribute
       // at all; that too reads as a basic colour.
       UseColour(doc, QStringLiteral("x"), QStringLiteral("#102030"));
       RemoveAttribute(doc, QStringLiteral("palette"), QStringLiteral("type"));
     },
     "", [](EditorPath const& p) { EXPECT_FALSE(p.mPaintParams.mUseGradient); }},

    // Gradient stops and timing.
    {"three stop elements",
     [](QDomDocument& doc) {
       // Stops are filled from the child elements in order, whatever their tag, so the element
       // named x becomes the third stop.
       QDomElement g = Find(doc, QStringLiteral("gradient"));
       RemoveChildren(g);
       Append(doc, g, QStringLiteral("stop"), {{QStringLiteral("val"), QStringLiteral("#ff0000")},
                                               {QStringLiteral("active"), QStringLiteral("1")}});
       Append(doc, g, QStringLiteral("stop"), {{QStringLiteral("val"), QStringLiteral("#00ff00")}});
       Append(doc, g, QStringLiteral("x"), {{QStringLiteral("val"), QStringLiteral("nonsense")},
                                            {QStringLiteral("active"), QStringLiteral("true")}});
     },
     "",
     [&defaults, white](EditorPath const& p) {
       Gradient const& g = p.mPaintParams.mGradient;
       EXPECT_EQ(Stop(p, 0), QColor(255, 0, 0));
       EXPECT_TRUE(g.mStopEnabled[0]);
       EXPECT_EQ(Stop(p, 1), QColor(0, 255, 0));
       // Only the second stop lacks the active attribute.
       EXPECT_FALSE(g.mStopEnabled[1]) << "a stop without active is disabled";
       // "nonsense" is not a colour and reads as white; active "true" enables the stop.
       EXPECT_EQ(Stop(p, 2), white);
       EXPECT_TRUE(g.mStopEnabled[2]);
       // Stops 3 to 8 had no element and keep the default colours, enabled.
       for (int i = 3; i < 9; ++i) {
         EXPECT_EQ(Stop(p, i), defaults.mStopColors[i]) << i;
         EXPECT_TRUE(g.mStopEnabled[i]) << i;
       }
     }},
    {"ten stop elements: the tenth is ignored",
     [](QDomDocument& doc) {
       QDomElement g = Find(doc, QStringLiteral("gradient"));
       // The written sample already has nine stops, so this one is the tenth.
       Append(doc, g, QStringLiteral("stop"), {{QStringLiteral("val"), QStringLiteral("#123456")},
                                               {QStringLiteral("active"), QStringLiteral("1")}});
     },
     "",
     [&defaults](EditorPath const& p) {
       // The sample's own ninth stop, default colour and disabled, is unchanged by the extra
       // element.
       EXPECT_EQ(Stop(p, 8), defaults.mStopColors[8]);
       EXPECT_FALSE(p.mPaintParams.mGradient.mStopEnabled[8]);
     }},
    {"usetime and timeval absent",
     [](QDomDocument& doc) {
       // Absent timing reads as off with time 0, not as the gradient defaults (on, 3), so the
       // reader sets both even when they are missing.
       RemoveAttribute(doc, QStringLiteral("gradient"), QStringLiteral("usetime"));
       RemoveAttribute(doc, QStringLiteral("gradient"), QStringLiteral("timeval"));
     },
     "",
     [](EditorPath const& p) {
       EXPECT_FALSE(p.mPaintParams.mGradient.mUseTiming);
       EXPECT_EQ(p.mPaintParams.mGradient.mTime, 0.0f);
     }},
    {"usetime TRUE, timeval 1.5",
     [](QDomDocument& doc) {
       // The flag is accepted in capitals.
       SetAttribute(doc, QStringLiteral("gradient"), QStringLiteral("usetime"), QStringLiteral("TRUE"));
       SetAttribute(doc, QStringLiteral("gradient"), QStringLiteral("timeval"), QStringLiteral("1.5"));
     },
     "",
     [](EditorPath const& p) {
       EXPECT_TRUE(p.mPaintParams.mGradient.mUseTiming);
       EXPECT_EQ(p.mPaintParams.mGradient.mTime, 1.5f);
     }},

    // Colour names.
    {"colour #ff0000", Colour("color", "#ff0000"),
     "", [](EditorPath const& p) { EXPECT_EQ(p.mPaintParams.mBasicColor, QColor(255, 0, 0)); }},
    {"colour steelblue",
     Colour("color", "steelblue"), "",
     [](EditorPath const& p) { EXPECT_EQ(p.mPaintParams.mBasicColor, QColor(70, 130, 180)); }},
    {"colour #80ff0000", Colour("color", "#80ff0000"),
     "", [](EditorPath const& p) { EXPECT_EQ(p.mPaintParams.mBasicColor, QColor(255, 0, 0, 128)); }},
    {"colour nonsense", Colour("color", "nonsense"),
     "", [white](EditorPath const& p) { EXPECT_EQ(p.mPaintParams.mBasicColor, white); }},
    {"colour empty", Colour("color", ""), "",
     [white](EditorPath const& p) { EXPECT_EQ(p.mPaintParams.mBasicColor, white); }},

    // Parameters: unknown names, refused values, ranges.
    {"unknown brush parameter",
     Only("brush", "BrushFlameParameterIds::SIZE", "1"),
     "parameter with name 'BrushFlameParameterIds::SIZE' not found", {}},
    {"chain parameter in the brush list",
     Only("brush", "StringsParameterIds::PART_NUM", "5"),
     "parameter with name 'StringsParameterIds::PART_NUM' not found", {}},
    {"unknown strings parameter",
     Only("strings", "strings::PART_NUM", "5"),
     "parameter with name 'strings::PART_NUM' not found", {}},
    {"OPACITY 0.5",
     Only("brush", "BrushFlameParameterIds::OPACITY", "0.5"),
     "", [](EditorPath const& p) { EXPECT_EQ(StoredFloat(p, Ids::OPACITY)->mValue, 0.5f); }},
    {"OPACITY 7 clamped to 1",
     Only("brush", "BrushFlameParameterIds::OPACITY", "7"),
     "", [](EditorPath const& p) { EXPECT_EQ(StoredFloat(p, Ids::OPACITY)->mValue, 1.0f); }},
    {"OPACITY abc",
     Only("brush", "BrushFlameParameterIds::OPACITY", "abc"),
     "invalid value 'abc' for parameter 'BrushFlameParameterIds::OPACITY'", {}},
    {"DO_FILL 2",
     Only("brush", "BrushFlameParameterIds::DO_FILL", "2"),
     "invalid value '2' for parameter 'BrushFlameParameterIds::DO_FILL'", {}},
    // Enumerations index the engine's tables: a value past the last is refused.
    {"BLENDING_MODE 7", Only("brush", "BrushFlameParameterIds::BLENDING_MODE", "7"),
     "invalid value '7' for parameter 'BrushFlameParameterIds::BLENDING_MODE'", {}},
    {"MOUSE_FOLLOW_MODE 2", Only("strings", "StringsParameterIds::MOUSE_FOLLOW_MODE", "2"), "",
     [](EditorPath const& p) {
       // 2 is within this enumeration, so it is stored as given.
       EXPECT_EQ(p.mPaintParams.mStringsParameters.GetEnum(ChainIds::MOUSE_FOLLOW_MODE)->mValue, 2);
     }},
    {"PART_NUM 1000 clamped to 300",
     Only("strings", "StringsParameterIds::PART_NUM", "1000"),
     "", [](EditorPath const& p) { EXPECT_EQ(StoredInt(p, ChainIds::PART_NUM)->mValue, 300); }},
    {"PART_NUM -5 clamped to 1",
     Only("strings", "StringsParameterIds::PART_NUM", "-5"),
     "", [](EditorPath const& p) { EXPECT_EQ(StoredInt(p, ChainIds::PART_NUM)->mValue, 1); }},
    {"VEL_INF 0 clamped to its lower end 0.002",
     Only("strings", "StringsParameterIds::VEL_INF", "0"),
     "", [](EditorPath const& p) { EXPECT_EQ(StoredFloat(p, ChainIds::VEL_INF)->mValue, 0.002f); }},
    {"empty lists keep the live values",
     [](QDomDocument& doc) {
       // The lists are present but empty, so no required tag is missing and no parameter is
       // overwritten.
       RemoveChildren(Find(doc, QStringLiteral("brush")));
       RemoveChildren(Find(doc, QStringLiteral("strings")));
     },
     "",
     [](EditorPath const& p) {
       // The live brush's values, not the document's.
       FlameBrushRig fresh;
       // A fresh rig holds the same defaults as the live brush, and the sample's 0.123456789 and
       // 137 must not appear.
       EXPECT_EQ(StoredFloat(p, Ids::OPACITY)->mValue, fresh.Float(Ids::OPACITY)->mValue);
       EXPECT_NE(StoredFloat(p, Ids::OPACITY)->mValue, 0.123456789f);
       EXPECT_EQ(StoredInt(p, ChainIds::PART_NUM)->mValue, fresh.Int(ChainIds::PART_NUM)->mValue);
       EXPECT_NE(StoredInt(p, ChainIds::PART_NUM)->mValue, 137);
     }},

    // Pointer positions: whole parts, as two moves.
    {"pos 10.9 -3.7, pos_prev 4.5 -3.9",
     [](QDomDocument& doc) {
       // Positions keep their whole part, truncated toward zero: 10.9 gives 10, -3.7 gives -3,
       // -0.5 gives 0.
       SetAttribute(doc, QStringLiteral("pos"), QStringLiteral("x"), QStringLiteral("10.9"));
       SetAttribute(doc, QStringLiteral("pos"), QStringLiteral("y"), QStringLiteral("-3.7"));
       SetAttribute(doc, QStringLiteral("pos_prev"), QStringLiteral("x"), QStringLiteral("4.5"));
       SetAttribute(doc, QStringLiteral("pos_prev"), QStringLiteral("y"), QStringLiteral("-3.9"));
       SetAttribute(doc, QStringLiteral("pos_release"), QStringLiteral("x"), QStringLiteral("-0.5"));
     },
     "",
     [](EditorPath const& p) {
       EXPECT_EQ(p.mFirstFrameMouse->pos, Coord2d<float>(10.0f, -3.0f));
       EXPECT_EQ(p.mFirstFrameMouse->pos_prev, Coord2d<float>(4.0f, -3.0f));
       // pos (10,-3) differs from pos_prev (4,-3), so the mouse counts as moved.
       EXPECT_TRUE(p.mFirstFrameMouse->moved);
       EXPECT_EQ(p.mFirstFrameMouse->pos_release.x, 0.0f);
     }},
    {"pos_prev equal to pos after truncation",
     [](QDomDocument& doc) {
       // Both truncate to (10,-3), so pos equals pos_prev and the mouse has not moved.
       SetAttribute(doc, QStringLiteral("pos"), QStringLiteral("x"), QStringLiteral("10.9"));
       SetAttribute(doc, QStringLiteral("pos"), QStringLiteral("y"), QStringLiteral("-3.7"));
       SetAttribute(doc, QStringLiteral("pos_prev"), QStringLiteral("x"), QStringLiteral("10.2"));
       SetAttribute(doc, QStringLiteral("pos_prev"), QStringLiteral("y"), QStringLiteral("-3.1"));
     },
     "", [](EditorPath const& p) { EXPECT_FALSE(p.mFirstFrameMouse->moved); }},
    {"positions without x and y", [](QDomDocument& doc) {
       // A missing coordinate reads as 0, so all four positions become (0,0).
       for (char const* tag : {"pos_prev", "pos", "pos_press", "pos_release"}) {
         RemoveAttribute(doc, QString::fromLatin1(tag), QStringLiteral("x"));
         RemoveAttribute(doc, QString::fromLatin1(tag), QStringLiteral("y"));
       }
     }, "",
     [](EditorPath const& p) {
       EXPECT_EQ(p.mFirstFrameMouse->pos, Coord2d<float>());
       EXPECT_EQ(p.mFirstFrameMouse->pos_press, Coord2d<float>());
       EXPECT_FALSE(p.mFirstFrameMouse->moved);
     }},

    // Defaults of missing or malformed attributes.
    {"no viewport_scale, button_pressed, mbut, type, is_snap, is_helper",
     [point](QDomDocument& doc) {
       RemoveAttribute(doc, QStringLiteral("stroke"), QStringLiteral("viewport_scale"));
       RemoveAttribute(doc, QStringLiteral("first_frame_mouse"), QStringLiteral("button_pressed"));
       // Find returns the first point, so only that point loses these attributes.
       for (char const* name : {"mbut", "type", "is_snap", "is_helper", "x", "pressure"})
         RemoveAttribute(doc, point, QString::fromLatin1(name));
     },
     "",
     [](EditorPath const& p) {
       // The defaults: viewport scale 1, button_pressed 1, mbut and type 2, is_snap on, is_helper
       // off, x and pressure 0.
       EXPECT_EQ(p.mViewportScale, 1.0f);
       EXPECT_EQ(p.mFirstFrameMouse->button_pressed, 1);
       EditorPoint const& first = p.mPoints.front();
       EXPECT_EQ(first.mbut, 2);
       EXPECT_EQ(first.type, 2);
       EXPECT_TRUE(first.is_snap);
       EXPECT_FALSE(first.is_helper);
       EXPECT_EQ(first.x, 0.0f);
       EXPECT_EQ(first.pressure, 0.0f);
     }},
    {"malformed numbers and flags",
     [point](QDomDocument& doc) {
       // Malformed values fall back to the same defaults as missing ones; 1e39 overflows a float
       // and so counts as malformed, unlike 3e9 below, which is finite and gets a range error.
       SetAttribute(doc, QStringLiteral("stroke"), QStringLiteral("viewport_scale"), QStringLiteral("abc"));
       // 2.5 is not a whole number, so the integer attribute takes its default of 1.
       SetAttribute(doc, QStringLiteral("first_frame_mouse"), QStringLiteral("button_pressed"), QStringLiteral("2.5"));
       SetAttribute(doc, point, QStringLiteral("x"), QStringLiteral("1e39"));
       SetAttribute(doc, point, QStringLiteral("y"), QStringLiteral("inf"));
       SetAttribute(doc, point, QStringLiteral("pressure"), QStringLiteral("nan"));
       SetAttribute(doc, point, QStringLiteral("is_snap"), QStringLiteral("yes"));
       SetAttribute(doc, point, QStringLiteral("is_helper"), QStringLiteral("T"));
       SetAttribute(doc, point, QStringLiteral("mbut"), QStringLiteral("one"));
       // The seed's text node is replaced, so the element holds a word instead of a number.
       Find(doc, QStringLiteral("string_seed")).firstChild().setNodeValue(QStringLiteral("seed"));
     },
     "",
     [](EditorPath const& p) {
       EXPECT_EQ(p.mViewportScale, 1.0f);
       EXPECT_EQ(p.mFirstFrameMouse->button_pressed, 1);
       EditorPoint const& first = p.mPoints.front();
       EXPECT_EQ(first.x, 0.0f);
       EXPECT_EQ(first.y, 0.0f);
       EXPECT_EQ(first.pressure, 0.0f);
       // is_snap is on for "yes", as it is when absent; is_helper reads "T" as on.
       EXPECT_TRUE(first.is_snap);
       EXPECT_TRUE(first.is_helper);
       EXPECT_EQ(first.mbut, 2);
       // A seed that is not a number reads as 0.
       EXPECT_EQ(p.mStringSeed, 0u);
     }},
    {"negative seed", [](QDomDocument& doc) {
       // Read as signed and wrapped: 2^32 − 123 = 4294967173.
       Find(doc, QStringLiteral("string_seed")).firstChild().setNodeValue(QStringLiteral("-123"));
     }, "", [](EditorPath const& p) { EXPECT_EQ(p.mStringSeed, 4294967173u); }},

    // Lists.
    {"empty points",
     [](QDomDocument& doc) { RemoveChildren(Find(doc, QStringLiteral("points"))); }, "",
     [](EditorPath const& p) {
       // No points give no curve, and no error.
       EXPECT_TRUE(p.mPoints.empty());
       EXPECT_TRUE(p.mCurve.empty());
     }},
    {"302 particle items: the last is ignored",
     [](QDomDocument& doc) {
       // The written list holds MAX_PARTICLES items, which the case name puts at 301, so one more
       // makes 302.
       QDomElement frame = Find(doc, QStringLiteral("first_frame_string"));
       std::vector<std::pair<QString, QString>> fives;
       for (char const* name : {"x", "y", "vx", "vy", "m"})
         fives.emplace_back(QString::fromLatin1(name), QStringLiteral("5"));
       Append(doc, frame, QStringLiteral("particle"), fives);
       // Item 300 is the last one kept; 300.5 shows that it is still read.
       frame.elementsByTagName(QStringLiteral("particle")).item(300).toElement().setAttribute(
         QStringLiteral("x"), QStringLiteral("300.5"));
     },
     "",
     [](EditorPath const& p) {
       StringVec const& f = *p.mFirstFrameStrings;
       EXPECT_EQ(f.mX[300], 300.5f);
       // An item 301 would land in the next array (or the count).
       EXPECT_NE(f.mY[0], 5.0f);
       EXPECT_EQ(f.mCount, 137);
     }},
    {"two particle items of any tag, without count",
     [](QDomDocument& doc) {
       // Items are read by position whatever their tag; attributes an item lacks read as 0.
       QDomElement frame = Find(doc, QStringLiteral("first_frame_string"));
       RemoveChildren(frame);
       frame.removeAttribute(QStringLiteral("count"));
       Append(doc, frame, QStringLiteral("a"), {{QStringLiteral("x"), QStringLiteral("1")},
                                                {QStringLiteral("m"), QStringLiteral("2.5")}});
       Append(doc, frame, QStringLiteral("b"), {{QStringLiteral("vy"), QStringLiteral("-4")}});
     },
     "",
     [](EditorPath const& p) {
       StringVec const& f = *p.mFirstFrameStrings;
       EXPECT_EQ(f.mX[0], 1.0f);
       EXPECT_EQ(f.mMass[0], 2.5f);
       EXPECT_EQ(f.mY[0], 0.0f);
       EXPECT_EQ(f.mVy[1], -4.0f);
       EXPECT_EQ(f.mX[2], 0.0f) << "particles without an item stay as they were";
       // Without a count attribute the count becomes MAX_PARTICLES.
       EXPECT_EQ(f.mCount, StringVec::MAX_PARTICLES);
     }},
    // Positions and the view scale within the reader's bounds: twice the
    // largest canvas side (2 x 536870911, which reads as 2^30), the zoom
    // steps 0.05 to 8. Beyond them the stroke is refused.
    {"bounds: view scale 8, positions at plus and minus 2^30",
     [point](QDomDocument& doc) {
       // Every value here is exactly on a bound, and the bounds are inclusive.
       SetAttribute(doc, QStringLiteral("stroke"), QStringLiteral("viewport_scale"), QStringLiteral("8"));
       SetAttribute(doc, point, QStringLiteral("x"), QStringLiteral("1073741824"));
       SetAttribute(doc, point, QStringLiteral("y"), QStringLiteral("-1073741824"));
       SetAttribute(doc, QStringLiteral("pos"), QStringLiteral("x"), QStringLiteral("1073741824"));
     },
     "",
     [](EditorPath const& p) {
       EXPECT_EQ(p.mViewportScale, 8.0f);
       EXPECT_EQ(p.mPoints.front().x, 1073741824.0f);
       EXPECT_EQ(p.mPoints.front().y, -1073741824.0f);
       EXPECT_EQ(p.mFirstFrameMouse->pos.x, 1073741824.0f);
     }},
    {"bounds: view scale 0.05", [](QDomDocument& doc) {
       SetAttribute(doc, QStringLiteral("stroke"), QStringLiteral("viewport_scale"), QStringLiteral("0.05"));
     }, "", [](EditorPath const& p) { EXPECT_EQ(p.mViewportScale, 0.05f); }},
    {"view scale 1e38", [](QDomDocument& doc) {
       // 1e38 is a finite float above the zoom limit of 8, so the stroke is refused with the
       // attribute and element named.
       SetAttribute(doc, QStringLiteral("stroke"), QStringLiteral("viewport_scale"), QStringLiteral("1e38"));
     }, "value '1e38' out of range for attribute 'viewport_scale' of <stroke>", {}},
    {"view scale 0.04", [](QDomDocument& doc) {
       SetAttribute(doc, QStringLiteral("stroke"), QStringLiteral("viewport_scale"), QStringLiteral("0.04"));
     }, "value '0.04' out of range for attribute 'viewport_scale' of <stroke>", {}},
    {"point x 3e9", [point](QDomDocument& doc) {
       SetAttribute(doc, point, QStringLiteral("x"), QStringLiteral("3e9"));
     }, "value '3e9' out of range for attribute 'x' of <point>", {}},
    {"point y just beyond 2^30", [point](QDomDocument& doc) {
       // -1.0738e9 is just past -1073741824, the negative bound.
       SetAttribute(doc, point, QStringLiteral("y"), QStringLiteral("-1.0738e9"));
     }, "value '-1.0738e9' out of range for attribute 'y' of <point>", {}},
    {"pointer position 3e9", [](QDomDocument& doc) {
       // Pointer positions share the bound of the points.
       SetAttribute(doc, QStringLiteral("pos_press"), QStringLiteral("x"), QStringLiteral("3e9"));
     }, "value '3e9' out of range for attribute 'x' of <pos_press>", {}},
    {"count beyond the chain", [](QDomDocument& doc) {
       // A count beyond the chain is clamped to MAX_PARTICLES, not refused.
       SetAttribute(doc, QStringLiteral("first_frame_string"), QStringLiteral("count"), QStringLiteral("5000"));
     }, "", [](EditorPath const& p) { EXPECT_EQ(p.mFirstFrameStrings->mCount, StringVec::MAX_PARTICLES); }},
  };

  StrokeSample sample(true);
  // Written once; each case parses its own copy of this text.
  const QString text = StrokeElement::ToText(sample.path, &sample.box, QString());
  for (ReaderCase const& c : cases) {
    SCOPED_TRACE(c.what);
    QDomDocument doc = Parse(text);
    c.edit(doc);
    // A fresh brush per case, so no earlier load changes the live defaults a case reads.
    FlameBrushRig live;
    EditorPath path(&live.viewport);
    std::string error;
    try {
      // Load reports a failure by throwing runtime_error; a load that does not throw must return
      // true.
      EXPECT_TRUE(StrokeElement::Load(&path, doc.documentElement(), *live.flame));
    } catch (std::runtime_error const& e) {
      error = e.what();
    }
    // An empty string means the case expected the load to succeed.
    EXPECT_EQ(error, c.error);
    // The check runs after a throw too, on whatever the path stored before the failure.
    if (c.check)
      c.check(path);
  }
}

TEST(StrokeElement, NullNodeLeavesThePathAlone)
{
  FlameBrushRig live;
  EditorPath path(&live.viewport);
  path.mStringSeed = 9;
  // A null node counts as success and leaves the seed and the paint params as they were.
  EXPECT_TRUE(StrokeElement::Load(&path, QDomNode(), *live.flame));
  EXPECT_EQ(path.mStringSeed, 9u);
  EXPECT_FALSE(path.mPaintParams.mValid);
}

TEST(StrokeElement, SurfaceScaleDefaultsToOne)
{
  FlameBrushRig live;
  BoundingBoxEditor box(&live.mouse, &live.viewport);
  // Fives, so any value the reader leaves alone would show.
  box.mScale = box.mScaleX = box.mScaleY = 5.0f;
  QDomDocument doc = Parse(QStringLiteral("<stroke surface_scale='abc' scale_x='2.5'/>"));
  EXPECT_TRUE(StrokeElement::ReadSurfaceScale(&box, doc.documentElement()));
  // "abc" reads as 1 and an absent scale_y as 1, overwriting the fives rather than keeping them.
  EXPECT_EQ(box.mScale, 1.0f);
  EXPECT_EQ(box.mScaleX, 2.5f);
  EXPECT_EQ(box.mScaleY, 1.0f);
}

// ---------------------------------------------------------------------------
// An editable layer's element.

namespace {

QDomDocument LayerDocument(QString const& inside)
{
  // The stroke text is wrapped in the layer element LoadIntoLayer expects.
  return Parse(QStringLiteral("<layer type='EDITABLE'>\n") + inside + QStringLiteral("</layer>\n"));
}

}  // namespace

TEST(StrokeElement, LayerRoundTripKeepsStrokeAndBoxScales)
{
  StrokeSample sample(true);
  // A copy of the sample stroke goes into the layer, so the layer writes the same stroke.
  LayerEditable saved(32, 32, 1, &sample.rig.mouse, &sample.rig.viewport);
  *saved.GetEditorPath() = sample.path;
  BoundingBoxEditor* pSavedBox = saved.GetStrokeBoxEditor();
  pSavedBox->mScaleX = 1.3f;
  pSavedBox->mScaleY = 0.7f;
  // The stroke box's mScale is the product of its two scales.
  pSavedBox->mScale = pSavedBox->mScaleX * pSavedBox->mScaleY;

  const QDomDocument doc = LayerDocument(StrokeElement::LayerText(saved, QStringLiteral("\t\t\t")));
  FlameBrushRig live;
  LayerEditable loaded(32, 32, 2, &live.mouse, &live.viewport);
  // Kept so the test can check after loading that the layer still holds the same path object.
  EditorPath* pPathBefore = loaded.GetEditorPath();
  StrokeElement::LoadIntoLayer(loaded, doc.documentElement(), *live.flame);

  ExpectSameStroke(*loaded.GetEditorPath(), sample.path);
  // The layer keeps its own stroke object, so the box editors stay on it.
  EXPECT_EQ(loaded.GetEditorPath(), pPathBefore);
  // Both box editors still point at the layer's path and at its first-frame strings.
  EXPECT_EQ(loaded.GetStrokeBoxEditor()->mpObject, loaded.GetEditorPath());
  EXPECT_EQ(loaded.GetStartStateBoxEditor()->mpObject, loaded.GetEditorPath()->mFirstFrameStrings.get());
  EXPECT_TRUE(loaded.GetStrokeBoxEditor()->HasBox());
  EXPECT_TRUE(loaded.GetStartStateBoxEditor()->HasBox());
  // The flame brush dims a scaled stroke by this area.
  EXPECT_EQ(Bits(loaded.GetStrokeAreaScale()), Bits(1.3f * 0.7f));
  EXPECT_EQ(Bits(loaded.GetStrokeBoxEditor()->mScaleX), Bits(1.3f));
  EXPECT_EQ(Bits(loaded.GetStrokeBoxEditor()->mScaleY), Bits(0.7f));
}

TEST(StrokeElement, UnpaintedLayerWritesNothingAndStaysFresh)
{
  FlameBrushRig live;
  LayerEditable fresh(16, 16, 1, &live.mouse, &live.viewport);
  // A layer that was never painted writes no stroke element at all.
  EXPECT_TRUE(StrokeElement::LayerText(fresh, QStringLiteral("\t\t\t")).isEmpty());

  LayerEditable loaded(16, 16, 2, &live.mouse, &live.viewport);
  // A layer element with nothing inside leaves a fresh layer unchanged: paint params invalid, no
  // points, area scale 1.
  StrokeElement::LoadIntoLayer(loaded, LayerDocument(QString()).documentElement(), *live.flame);
  EXPECT_FALSE(loaded.GetEditorPath()->mPaintParams.mValid);
  EXPECT_TRUE(loaded.GetEditorPath()->mPoints.empty());
  EXPECT_EQ(loaded.GetStrokeAreaScale(), 1.0f);
}

TEST(StrokeElement, MalformedElementLeavesTheLayerUntouched)
{
  StrokeSample sample(false);
  LayerEditable layer(32, 32, 1, &sample.rig.mouse, &sample.rig.viewport);
  *layer.GetEditorPath() = sample.path;
  // Area scale 4, so the test can see whether a failed load resets it.
  layer.GetStrokeBoxEditor()->mScale = 4.0f;

  // A stroke that fails only at its last element, after everything else
  // would have been stored.
  StrokeSample other(true);
  other.path.mPoints.resize(2);
  // A different stroke with two points, so a partial overwrite would show against the layer's own
  // stroke.
  QDomDocument doc = LayerDocument(StrokeElement::ToText(other.path, nullptr, QStringLiteral("\t")));
  QDomElement strings = doc.elementsByTagName(QStringLiteral("strings")).item(0).toElement();
  strings.parentNode().removeChild(strings);

  FlameBrushRig live;
  // The inner catch checks the message, which carries no "Load(): " prefix, then rethrows for
  // EXPECT_THROW.
  EXPECT_THROW(
    {
      try {
        StrokeElement::LoadIntoLayer(layer, doc.documentElement(), *live.flame);
      } catch (std::runtime_error const& e) {
        EXPECT_STREQ(e.what(), "error: missing <strings> tag");
        throw;
      }
    },
    std::runtime_error);
  // Unlike Load on a bare path, which keeps what it read before the failure (see "no strings" in
  // ReaderCases), the layer keeps its earlier stroke whole.
  ExpectSameStroke(*layer.GetEditorPath(), sample.path);
  // The stroke box's mScale, and with it the area scale, is not reset by the failed load.
  EXPECT_EQ(layer.GetStrokeAreaScale(), 4.0f);
}
