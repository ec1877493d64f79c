/*
 * Turns a layer's editor path into a stroke XML element and reads one back. Writing goes through
 * ElementText, which appends indented lines: the view and stroke box scales as attributes, every
 * particle of the chain's first frame, the first frame's pointer, the seed, the control points,
 * then the palette and the brush and strings parameter sets. Reading uses QDom: ReadFloat turns
 * missing or non-finite numbers into defaults, bounded readers throw on out-of-range coordinates
 * and view scales, and a missing required child throws std::runtime_error. Load fills an existing
 * EditorPath; ReadLayerStroke and ApplyToLayer put a loaded path on a layer and refit its boxes.
 */
#include "stroke_element.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QColor>

#include "artwork_xml.h"
#include "bounding_box_editor.h"
#include "brush_flame.h"
#include "canvas_limits.h"
#include "editor_path.h"
#include "gradient.h"
#include "layer_editable.h"
#include "parameter.h"
#include "parameters.h"
#include "qt_helpers.h"
#include "viewport.h"

namespace {

// Samples per segment of a loaded stroke's curve.
constexpr int kLoadedCurveSamples = 11;

// ---------------------------------------------------------------------------
// Writing

// An apostrophe-quoted attribute's text, in the form of the document's
// layer names.
QString AttributeText(QString const& text)
{
  return XmlAttributeText(text.toUtf8().toStdString());
}

// The shortest decimal text that reads back as this very float; six
// significant digits would move slider values such as a chain mass by an
// ulp, and the replayed chain with it.
QString FloatText(float value)
{
  char buffer[32];
  // Without a format, to_chars writes the shortest text that reads back as the same float (0.1f
  // gives "0.1"); 32 characters hold any float.
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof(buffer), value);
  // to_chars writes no terminator; r.ptr marks where the text ends.
  return QString::fromLatin1(buffer, static_cast<int>(r.ptr - buffer));
}

QString FlagText(bool value)
{
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Alpha only when there is some: "#rrggbb" or "#aarrggbb", both of which the
// colour-name parser reads.
QString ColourText(QColor const& colour)
{
  // Opaque red gives "#ff0000"; red at alpha 128 gives "#80ff0000".
  return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// A parameter's value as its own ValueFromString reads it back exactly.
QString ParameterValueText(Parameter const& parameter)
{
  // Float parameters bypass their own ValueToString so that the value keeps its exact bits through
  // FloatText.
  if (auto f = dynamic_cast<ParameterFloat const*>(&parameter))
    return FloatText(f->mValue);
  return QString::fromStdString(parameter.ValueToString());
}

// Builds one element's text in mOut. Every line starts with the fixed indent plus one tab per
// depth. Callers pair Begin with Open or End, and each Open with a Close of the same tag at the
// same depth; the class does not check the pairing.
class ElementText
{
public:
  explicit ElementText(QString indent) : mIndent(std::move(indent)) {}

  // The value is escaped and wrapped in apostrophes; returning *this lets attributes chain after
  // Begin.
  ElementText& Attribute(QLatin1String name, QString const& value)
  {
    mOut += QLatin1Char(' ');
    mOut += name;
    mOut += QLatin1String("='");
    mOut += AttributeText(value);
    mOut += QLatin1Char('\'');
    return *this;
  }
  // Every float attribute goes through FloatText, so it reads back exactly.
  ElementText& Attribute(QLatin1String name, float value) { return Attribute(name, FloatText(value)); }

  // "<tag" at the depth; attributes follow, then Close or End.
  ElementText& Begin(int depth, QLatin1String tag)
  {
    StartLine(depth);
    mOut += QLatin1Char('<');
    mOut += tag;
    return *this;
  }
  // Ends the opening tag of an element with children.
  void Open() { mOut += QLatin1String(">\n"); }
  // Ends an element without children.
  void End() { mOut += QLatin1String("/>\n"); }
  void Close(int depth, QLatin1String tag)
  {
    StartLine(depth);
    mOut += QLatin1String("</");
    mOut += tag;
    mOut += QLatin1String(">\n");
  }
  // The text goes in unescaped; the only caller here passes a decimal number.
  void TextElement(int depth, QLatin1String tag, QString const& text)
  {
    Begin(depth, tag);
    mOut += QLatin1Char('>');
    mOut += text;
    mOut += QLatin1String("</");
    mOut += tag;
    mOut += QLatin1String(">\n");
  }

  // Moves the text out, so it belongs at the end, once.
  QString Take() { return std::move(mOut); }

private:
  void StartLine(int depth)
  {
    mOut += mIndent;
    for (int i = 0; i < depth; ++i)
      mOut += QLatin1Char('\t');
  }

  QString mIndent;
  QString mOut;
};

// Every parameter of the set under its name, in id order so that the same
// stroke always gives the same text.
template <typename Set>
void WriteParameters(ElementText& text, int depth, QLatin1String tag, Set const& set)
{
  // Null entries are skipped, and sorting by id makes the output independent of the order the map
  // iterates in.
  std::vector<std::pair<int, Parameter const*>> ordered;
  for (auto const& entry : set.mMap) {
    if (entry.second)
      ordered.emplace_back(entry.first, entry.second);
  }
  std::sort(ordered.begin(), ordered.end(),
            [](auto const& a, auto const& b) { return a.first < b.first; });
  text.Begin(depth, tag).Open();
  for (auto const& entry : ordered) {
    // The name, not the id, is the key on reading: FindByName looks each parameter up by it.
    text.Begin(depth + 1, QLatin1String("parameter"))
      .Attribute(QLatin1String("name"), QString::fromStdString(entry.second->mName))
      .Attribute(QLatin1String("value"), ParameterValueText(*entry.second))
      .End();
  }
  text.Close(depth, tag);
}

void WritePosition(ElementText& text, int depth, QLatin1String tag, Coord2d<float> p)
{
  text.Begin(depth, tag).Attribute(QLatin1String("x"), p.x).Attribute(QLatin1String("y"), p.y).End();
}

// ---------------------------------------------------------------------------
// Reading

// Missing, no number or not finite: the default. Nothing past here has to
// cope with infinities or NaN from a file. The value is rounded to float in
// one step: going through double misreads a few written texts (7.038531e-26
// comes back one ulp off), so the toolkit's reading only serves the forms
// the direct one does not take, such as a leading plus.
float ReadFloat(QDomElement const& element, QString const& name, float def)
{
  const QString text = element.attribute(name);
  const QByteArray bytes = text.trimmed().toLatin1();
  float value = 0.0f;
  // The whole trimmed text must be consumed; "+1.5" fails here (from_chars takes no plus sign) and
  // goes to StringToFloat.
  const std::from_chars_result r =
    std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != bytes.constData() + bytes.size())
    value = StringToFloat(text, def);
  // from_chars reads "inf" and "nan" happily; they end here as the default.
  return std::isfinite(value) ? value : def;
}

// Control points and pointer positions beyond twice the largest canvas side,
// or a view scale the view never takes, come from no stroke this program
// drew; a re-render would carry them into integer pixel positions. (The
// chain's particles are not bounded: those past its count hold whatever
// the chain left there, and are written and read back as they are.)
constexpr float kCoordinateLimit = static_cast<float>(2 * kMaxCanvasPixels);

// Like ReadFloat, refusing the stroke when the value lies outside [low, high].
float ReadBoundedFloat(QDomElement const& element, QString const& name, float def, float low, float high)
{
  const float value = ReadFloat(element, name, def);
  // A non-finite value cannot get here, since ReadFloat has already replaced it; the message
  // quotes the attribute's raw text.
  if (value < low || value > high)
    throw std::runtime_error("value '" + element.attribute(name).toStdString() + "' out of range for attribute '" +
                             name.toStdString() + "' of <" + element.tagName().toStdString() + ">");
  return value;
}

float ReadCoordinate(QDomElement const& element, QString const& name)
{
  // A missing coordinate reads as 0, which is inside the limit.
  return ReadBoundedFloat(element, name, 0.0f, -kCoordinateLimit, kCoordinateLimit);
}

int ReadInt(QDomElement const& element, QString const& name, int def)
{
  return StringToInt(element.attribute(name), def);
}

bool ReadFlag(QDomElement const& element, QString const& name, bool def)
{
  return StringToBool(element.attribute(name), def);
}

// A position's whole parts.
Coord2d<float> ReadWholePosition(QDomElement const& element)
{
  // Truncation goes toward zero: -3.7 becomes -3 and 3.7 becomes 3.
  const float y = std::trunc(ReadCoordinate(element, QStringLiteral("y")));
  const float x = std::trunc(ReadCoordinate(element, QStringLiteral("x")));
  return Coord2d<float>(x, y);
}

// The previous position takes the current one, the current one the new one.
void MovePointer(Mouse& mouse, Coord2d<float> position)
{
  mouse.pos_prev = mouse.pos;
  mouse.pos = position;
  // moved is true only when the two positions differ.
  mouse.moved = mouse.pos_prev != mouse.pos;
}

// The seed is an unsigned 32-bit number; a negative integer is taken as its
// two's complement. Anything else gives 0.
uint32_t ReadSeed(QString const& text)
{
  const QString trimmed = text.trimmed();
  bool ok = false;
  // For example, "4294967295" is taken as it stands.
  const uint u = trimmed.toUInt(&ok, 10);
  if (ok)
    return u;
  // "-1" fails as unsigned, reads as -1 here and becomes 4294967295; "abc" fails both and gives 0.
  const int i = trimmed.toInt(&ok, 10);
  return ok ? static_cast<uint32_t>(i) : 0u;
}

QColor ReadColour(QDomElement const& element)
{
  // A missing or unparsable value gives an invalid QColor, which becomes white.
  const QColor colour(element.attribute(QStringLiteral("val")));
  return colour.isValid() ? colour : QColor(255, 255, 255);
}

template <typename Set>
Parameter* FindByName(Set& set, std::string const& name)
{
  // Linear search; the first parameter with the name wins.
  for (auto& entry : set.mMap) {
    if (entry.second && entry.second->mName == name)
      return entry.second;
  }
  return nullptr;
}

template <typename Set>
void ReadParameters(QDomElement const& list, Set& set)
{
  // Every child element counts as a parameter, whatever its tag.
  for (QDomElement item = list.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
    const std::string name = item.attribute(QStringLiteral("name")).toStdString();
    const std::string value = item.attribute(QStringLiteral("value")).toStdString();
    Parameter* pParameter = FindByName(set, name);
    // A name this build's set does not have refuses the whole stroke.
    if (!pParameter)
      throw std::runtime_error("parameter with name '" + name + "' not found");
    // The parameter's own parser decides what is valid.
    if (!pParameter->ValueFromString(value))
      throw std::runtime_error("invalid value '" + value + "' for parameter '" + name + "'");
  }
}

QDomElement RequireChildOrThrow(QDomNode const& parent, QString const& tag, std::string const& message)
{
  const QDomElement child = parent.firstChildElement(tag);
  if (child.isNull())
    throw std::runtime_error(message);
  return child;
}

}  // namespace

QString StrokeElement::TagName()
{
  return QStringLiteral("stroke");
}

QDomElement StrokeElement::RequireChild(QDomNode const& parent, QString const& tag)
{
  // The message names the missing tag, as in "error: missing <points> tag".
  return RequireChildOrThrow(parent, tag, "error: missing <" + tag.toStdString() + "> tag");
}

QString StrokeElement::ToText(EditorPath const& path, BoundingBoxEditor const* pStrokeBox, QString const& indent)
{
  using L = QLatin1String;
  ElementText text(indent);

  // Without a stroke box the scales are written as 1, the same defaults ReadScales falls back to.
  text.Begin(0, L("stroke"))
    .Attribute(L("viewport_scale"), path.mViewportScale)
    .Attribute(L("surface_scale"), pStrokeBox ? pStrokeBox->mScale : 1.0f)
    .Attribute(L("scale_x"), pStrokeBox ? pStrokeBox->mScaleX : 1.0f)
    .Attribute(L("scale_y"), pStrokeBox ? pStrokeBox->mScaleY : 1.0f)
    .Open();

  // All 301 particles: the chain moves every one of them, whatever its count.
  const StringVec frame = path.mFirstFrameStrings ? *path.mFirstFrameStrings : StringVec();
  // The count is written apart from the particles; particles past it are still written.
  text.Begin(1, L("first_frame_string")).Attribute(L("count"), QString::number(frame.mCount)).Open();
  // Always MAX_PARTICLES entries, so reading gets a full frame back.
  for (int i = 0; i < StringVec::MAX_PARTICLES; ++i) {
    text.Begin(2, L("particle"))
      .Attribute(L("x"), frame.mX[i])
      .Attribute(L("y"), frame.mY[i])
      .Attribute(L("vx"), frame.mVx[i])
      .Attribute(L("vy"), frame.mVy[i])
      .Attribute(L("m"), frame.mMass[i])
      .End();
  }
  text.Close(1, L("first_frame_string"));

  // With no first-frame pointer, a default Mouse is written.
  const Mouse mouse = path.mFirstFrameMouse ? *path.mFirstFrameMouse : Mouse();
  text.Begin(1, L("first_frame_mouse")).Attribute(L("button_pressed"), QString::number(mouse.button_pressed)).Open();
  WritePosition(text, 2, L("pos_prev"), mouse.pos_prev);
  WritePosition(text, 2, L("pos"), mouse.pos);
  WritePosition(text, 2, L("pos_press"), mouse.pos_press);
  WritePosition(text, 2, L("pos_release"), mouse.pos_release);
  text.Close(1, L("first_frame_mouse"));

  // Stored as element text, not an attribute; ReadSeed reads it back.
  text.TextElement(1, L("string_seed"), QString::number(path.mStringSeed));

  text.Begin(1, L("points")).Open();
  // Points keep their order; Load appends them in the order read and derives angles and the curve
  // from that order.
  for (EditorPoint const& p : path.mPoints) {
    text.Begin(2, L("point"))
      .Attribute(L("x"), p.x)
      .Attribute(L("y"), p.y)
      .Attribute(L("pressure"), p.pressure)
      .Attribute(L("is_snap"), FlagText(p.is_snap))
      .Attribute(L("is_helper"), FlagText(p.is_helper))
      .Attribute(L("mbut"), QString::number(p.mbut))
      .Attribute(L("type"), QString::number(p.type))
      .End();
  }
  text.Close(1, L("points"));

  EditorPathPaintParams const& params = path.mPaintParams;
  text.Begin(1, L("paint_params")).Open();
  // Only the palette in use is written: the gradient's stops or the basic colour. Load rebuilds
  // the other as a default.
  if (params.mUseGradient) {
    Gradient const& g = params.mGradient;
    text.Begin(2, L("palette")).Attribute(L("type"), QStringLiteral("gradient")).Open();
    text.Begin(3, L("gradient"))
      .Attribute(L("usetime"), FlagText(g.mUseTiming))
      .Attribute(L("timeval"), g.mTime)
      .Open();
    // Bounded by both vectors and by kStopsCount, so mismatched sizes never index past either
    // vector.
    const std::size_t stops = std::min(g.mStopColors.size(), g.mStopEnabled.size());
    for (std::size_t i = 0; i < stops && i < static_cast<std::size_t>(Gradient::kStopsCount); ++i) {
      text.Begin(4, L("stop"))
        .Attribute(L("val"), ColourText(g.mStopColors[i]))
        .Attribute(L("active"), FlagText(g.mStopEnabled[i]))
        .End();
    }
    text.Close(3, L("gradient"));
  } else {
    text.Begin(2, L("palette")).Attribute(L("type"), QStringLiteral("color")).Open();
    text.Begin(3, L("color")).Attribute(L("val"), ColourText(params.mBasicColor)).End();
  }
  text.Close(2, L("palette"));
  // Brush before strings; Load requires both children.
  WriteParameters(text, 2, L("brush"), params.mBrushFlameParameters);
  WriteParameters(text, 2, L("strings"), params.mStringsParameters);
  text.Close(1, L("paint_params"));

  text.Close(0, L("stroke"));
  return text.Take();
}

QString StrokeElement::LayerText(LayerEditable const& layer, QString const& indent)
{
  EditorPath const* pPath = layer.GetEditorPath();
  // Layers without a path, or whose paint parameters are not valid, give an empty text and so no
  // stroke element.
  if (!pPath || !pPath->mPaintParams.mValid)
    return QString();
  return ToText(*pPath, layer.GetStrokeBoxEditor(), indent);
}

bool StrokeElement::Load(EditorPath* pPath, QDomNode const& node, BrushFlame const& liveFlame)
{
  // A null node loads nothing and still counts as success.
  if (node.isNull())
    return true;
  const QDomElement stroke = node.toElement();

  // A view scale outside Viewport's range refuses the stroke.
  pPath->mViewportScale =
    ReadBoundedFloat(stroke, QStringLiteral("viewport_scale"), 1.0f, Viewport::kScaleMin, Viewport::kScaleMax);

  const QDomElement frameElement = RequireChildOrThrow(stroke, QStringLiteral("first_frame_string"),
                                                       "Load(): error: missing <first_frame_string> tag");
  // pPath and its first-frame strings and pointer must already exist; they are written in place.
  StringVec& frame = *pPath->mFirstFrameStrings;
  {
    // Beyond the chain's 301 particles items are ignored.
    int i = 0;
    // Child tags are not checked; particles past the file's last item keep what they held.
    for (QDomElement item = frameElement.firstChildElement(); !item.isNull() && i < StringVec::MAX_PARTICLES;
         item = item.nextSiblingElement(), ++i) {
      frame.mX[i] = ReadFloat(item, QStringLiteral("x"), 0.0f);
      frame.mY[i] = ReadFloat(item, QStringLiteral("y"), 0.0f);
      frame.mVx[i] = ReadFloat(item, QStringLiteral("vx"), 0.0f);
      frame.mVy[i] = ReadFloat(item, QStringLiteral("vy"), 0.0f);
      frame.mMass[i] = ReadFloat(item, QStringLiteral("m"), 0.0f);
    }
    // A missing count keeps the current one; the clamp turns "500" into 301 and "-4" into 0.
    frame.mCount = std::clamp(ReadInt(frameElement, QStringLiteral("count"), frame.mCount), 0,
                              StringVec::MAX_PARTICLES);
  }

  const QDomElement mouseElement = RequireChildOrThrow(stroke, QStringLiteral("first_frame_mouse"),
                                                       "Load(): error: missing <first_frame_mouse> tag");
  Mouse& mouse = *pPath->mFirstFrameMouse;
  // A missing value gives 1.
  mouse.button_pressed = ReadInt(mouseElement, QStringLiteral("button_pressed"), 1);
  // Moving twice gives the file's pos_prev and pos both: after the first call pos holds pos_prev's
  // value, the second shifts it into pos_prev and sets pos, and moved then says whether the two
  // differ.
  MovePointer(mouse, ReadWholePosition(RequireChild(mouseElement, QStringLiteral("pos_prev"))));
  MovePointer(mouse, ReadWholePosition(RequireChild(mouseElement, QStringLiteral("pos"))));
  mouse.pos_press = ReadWholePosition(RequireChild(mouseElement, QStringLiteral("pos_press")));
  mouse.pos_release = ReadWholePosition(RequireChild(mouseElement, QStringLiteral("pos_release")));

  pPath->mStringSeed = ReadSeed(RequireChild(stroke, QStringLiteral("string_seed")).text());

  const QDomElement pointsElement = RequireChild(stroke, QStringLiteral("points"));
  // Points are appended to whatever the path holds; ReadLayerStroke passes a fresh path, so there
  // it starts empty.
  for (QDomElement item = pointsElement.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
    EditorPoint p;
    p.x = ReadCoordinate(item, QStringLiteral("x"));
    p.y = ReadCoordinate(item, QStringLiteral("y"));
    // Pressure is not bounded; defaults are 0 pressure, snapped, not a helper, mbut and type 2.
    p.pressure = ReadFloat(item, QStringLiteral("pressure"), 0.0f);
    p.is_snap = ReadFlag(item, QStringLiteral("is_snap"), true);
    p.is_helper = ReadFlag(item, QStringLiteral("is_helper"), false);
    p.mbut = ReadInt(item, QStringLiteral("mbut"), 2);
    p.type = ReadInt(item, QStringLiteral("type"), 2);
    pPath->mPoints.push_back(p);
  }
  // Angles and curve come from the full point list, so they follow the loop; the curve is rebuilt
  // with kLoadedCurveSamples samples per segment.
  pPath->ComputeAngles();
  pPath->ComputeWideAngles();
  EditorPath::RebuildCurve(kLoadedCurveSamples, pPath->mPoints, pPath->mCurve);

  const QDomElement paintElement = RequireChild(stroke, QStringLiteral("paint_params"));
  // Kept fully transparent when the palette is a plain colour; basic stays an invalid QColor when
  // it is a gradient.
  Gradient gradient(QColor(0, 0, 0, 0));
  QColor basic;
  const QDomElement palette = RequireChild(paintElement, QStringLiteral("palette"));
  // The type is compared case-insensitively, so "Gradient" counts; any other value, missing
  // included, is a plain colour and needs a <color> child.
  const bool useGradient =
    palette.attribute(QStringLiteral("type")).compare(QLatin1String("gradient"), Qt::CaseInsensitive) == 0;
  if (useGradient) {
    const QDomElement gradientElement = RequireChild(palette, QStringLiteral("gradient"));
    gradient.mUseTiming = ReadFlag(gradientElement, QStringLiteral("usetime"), false);
    gradient.mTime = ReadFloat(gradientElement, QStringLiteral("timeval"), 0.0f);
    // Beyond the nine stops items are ignored.
    int i = 0;
    for (QDomElement stop = gradientElement.firstChildElement(); !stop.isNull() && i < Gradient::kStopsCount;
         stop = stop.nextSiblingElement(), ++i) {
      // Stops past the file's last item keep the values the gradient was built with.
      gradient.SetColor(i, ReadColour(stop));
      gradient.SetEnabled(i, ReadFlag(stop, QStringLiteral("active"), false));
    }
  } else {
    basic = ReadColour(RequireChild(palette, QStringLiteral("color")));
  }

  EditorPathPaintParams& params = pPath->mPaintParams;
  // The file's parameters are applied after Set, so they win over whatever Set took from the live
  // flame; parameters the file does not name keep that value.
  params.Set(liveFlame.mParameters, liveFlame.mStrings.mParameters, gradient, basic, useGradient);
  ReadParameters(RequireChild(paintElement, QStringLiteral("brush")), params.mBrushFlameParameters);
  ReadParameters(RequireChild(paintElement, QStringLiteral("strings")), params.mStringsParameters);
  // Failures throw rather than return false.
  return true;
}

bool StrokeElement::ReadSurfaceScale(BoundingBoxEditor* pTarget, QDomNode const& node)
{
  const StrokeBoxScales scales = ReadScales(node);
  pTarget->mScale = scales.surface;
  pTarget->mScaleX = scales.x;
  pTarget->mScaleY = scales.y;
  return true;
}

StrokeBoxScales StrokeElement::ReadScales(QDomNode const& node)
{
  const QDomElement element = node.toElement();
  StrokeBoxScales scales;
  // Unlike the view scale, these scales are not bounded; a missing one gives 1.
  scales.surface = ReadFloat(element, QStringLiteral("surface_scale"), 1.0f);
  scales.y = ReadFloat(element, QStringLiteral("scale_y"), 1.0f);
  scales.x = ReadFloat(element, QStringLiteral("scale_x"), 1.0f);
  return scales;
}

std::unique_ptr<EditorPath> StrokeElement::ReadLayerStroke(QDomElement const& layerElement, Viewport* pViewport,
                                                           BrushFlame const& liveFlame, StrokeBoxScales& scales)
{
  const QDomElement element = layerElement.firstChildElement(TagName());
  // No stroke child: nullptr, and LoadIntoLayer leaves the layer as it was.
  if (element.isNull())
    return nullptr;
  auto loaded = std::make_unique<EditorPath>(pViewport);
  // If Load throws, the unique_ptr frees the half-filled path and no layer has been touched.
  Load(loaded.get(), element, liveFlame);
  scales = ReadScales(element);
  return loaded;
}

void StrokeElement::ApplyToLayer(LayerEditable& layer, EditorPath const& path, StrokeBoxScales const& scales)
{
  *layer.mpEditorPath = path;
  // Fitted afresh to the loaded stroke, with the stroke box's scales kept.
  for (BoundingBoxEditor* pBox : {layer.GetStrokeBoxEditor(), layer.GetStartStateBoxEditor()}) {
    // Both boxes are refitted to the loaded stroke; the reset wipes their scales, which is why the
    // stroke box's are set again after the loop.
    pBox->ResetTransform();
    pBox->Reset();
  }
  BoundingBoxEditor* pStrokeBox = layer.GetStrokeBoxEditor();
  // Only the stroke box gets the file's scales back; the start-state box keeps the values the
  // reset gave it.
  pStrokeBox->mScale = scales.surface;
  pStrokeBox->mScaleX = scales.x;
  pStrokeBox->mScaleY = scales.y;
}

void StrokeElement::LoadIntoLayer(LayerEditable& layer, QDomElement const& layerElement, BrushFlame const& liveFlame)
{
  StrokeBoxScales scales;
  // The path is built on the layer's own viewport.
  const std::unique_ptr<EditorPath> loaded = ReadLayerStroke(layerElement, layer.mpViewport, liveFlame, scales);
  if (loaded)
    ApplyToLayer(layer, *loaded, scales);
}
