#include "brush_preset.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "brush_flame.h"
#include "gradient.h"
#include "metadata_handler.h"
#include "picture_reading.h"

namespace
{

using FlameIds = BrushFlameParameterIds;
using ChainIds = StringsParameterIds;

constexpr int kVersion = 150;
// Later writers keep the layout and mark their texts 2000 and up.
constexpr int kFirstForwardVersion = 2000;

// Token positions of the two heads.
constexpr int kColourFirst = 3;
constexpr int kColourOpacity = 7;
constexpr int kColourBlend = 9;
constexpr int kColourCodes = 11;
constexpr int kGradientTiming = 3;
constexpr int kGradientTime = 4;
constexpr int kGradientFlags = 5;
constexpr int kGradientColours = kGradientFlags + Gradient::kStopsCount;
constexpr int kGradientOpacity = 43;
constexpr int kGradientBlend = 45;
constexpr int kGradientCodes = 47;

// Real values travel as 0 to 100000 across their output range.
constexpr float kRealScale = 100000.0f;
// Any whole time up to this stays exact as a float and as an int, so a
// wild timing token cannot overflow the gradient's own text later.
constexpr quint32 kMaxGradientTime = 1u << 24;

// A token as an unsigned decimal number: digits only, anything else 0.
// Numbers beyond 32 bits saturate; lowByte keeps the number's low 8 bits.
struct Unsigned
{
  quint32 value = 0;
  unsigned lowByte = 0;
};

Unsigned ReadUnsigned(const QString& token)
{
  Unsigned out;
  quint64 value = 0;
  for (const QChar c : token) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return Unsigned();
    const unsigned digit = static_cast<unsigned>(c.unicode() - '0');
    value = std::min<quint64>(value * 10 + digit, std::numeric_limits<quint32>::max());
    out.lowByte = (out.lowByte * 10 + digit) & 0xFFu;
  }
  out.value = static_cast<quint32>(value);
  return out;
}

quint32 ReadUnsignedValue(const QString& token)
{
  return ReadUnsigned(token).value;
}

// A token as a signed decimal number (an optional sign, then digits),
// saturating at the ends of int; anything else 0.
int ReadSigned(const QString& token)
{
  int at = 0;
  bool negative = false;
  if (!token.isEmpty() && (token[0] == QLatin1Char('-') || token[0] == QLatin1Char('+'))) {
    negative = token[0] == QLatin1Char('-');
    at = 1;
  }
  if (at >= token.size())
    return 0;
  const Unsigned magnitude = ReadUnsigned(token.mid(at));
  if (magnitude.value == 0)
    return 0;
  const qint64 v = negative ? -static_cast<qint64>(magnitude.value) : static_cast<qint64>(magnitude.value);
  return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Flame blend mode (0 Normal, 1 Lighten, 2 Darken) to blend code and back.
// Code 3 and above name no mode and read as Normal; modes the brush does
// not know are written as Normal too.
int BlendCodeOfMode(int mode)
{
  switch (mode) {
  case ImageOneFrameMixMode::LIGHTEN:
    return 1;
  case ImageOneFrameMixMode::DARKEN:
    return 0;
  default:
    return 2;
  }
}

int ModeOfBlendCode(quint32 code)
{
  switch (code) {
  case 0:
    return ImageOneFrameMixMode::DARKEN;
  case 1:
    return ImageOneFrameMixMode::LIGHTEN;
  default:
    return ImageOneFrameMixMode::NORMAL;
  }
}

// x = (v - lo) / (hi - lo) x 100000, truncated into 0 to 100000; the
// division also serves the falling ranges.
int EncodeReal(const ParameterFloat* p)
{
  const float x = (p->mValue - p->mOutMin) / (p->mOutMax - p->mOutMin) * kRealScale;
  if (!(x >= 0.0f))
    return 0;
  if (x > kRealScale)
    return static_cast<int>(kRealScale);
  return static_cast<int>(x);
}

float DecodeReal(const ParameterFloat* p, quint32 code)
{
  const float v = static_cast<float>(code) / kRealScale * (p->mOutMax - p->mOutMin) + p->mOutMin;
  return p->ClampToOutput(v);
}

// n = (FADE - lo) / (hi - lo) x 10; 0 stays "no fade", steps 1 to 10 are
// written reversed as 10 to 1.
int EncodeFade(const ParameterFloat* p)
{
  const float n = (p->mValue - p->mOutMin) / (p->mOutMax - p->mOutMin) * 10.0f;
  if (!(n >= 0.0f))
    return 0;
  if (n > 10.0f)
    return 1;
  const int t = static_cast<int>(n);
  return t == 0 ? 0 : 11 - t;
}

float DecodeFade(const ParameterFloat* p, quint32 code)
{
  if (code == 0)
    return p->ClampToOutput(0.0f);
  // Codes of 11 and more all give 0 or less.
  const int fade = 11 - static_cast<int>(std::min<quint32>(code, 12));
  return p->ClampToOutput(static_cast<float>(fade));
}

// x = (OPACITY - lo) / (hi - lo) x 99 + 1, truncated into 1 to 100.
int EncodeOpacity(const ParameterFloat* p)
{
  const float x = (p->mValue - p->mOutMin) / (p->mOutMax - p->mOutMin) * 99.0f + 1.0f;
  if (!(x >= 1.0f))
    return 1;
  if (x > 100.0f)
    return 100;
  return static_cast<int>(x);
}

float DecodeOpacity(const ParameterFloat* p, quint32 code)
{
  const float v = (static_cast<float>(code) - 1.0f) / 99.0f * (p->mOutMax - p->mOutMin) + p->mOutMin;
  return p->ClampToOutput(v);
}

int ClampedInt(const ParameterInt* p, quint32 value)
{
  const int asInt = static_cast<int>(std::min<quint32>(value, std::numeric_limits<int>::max()));
  return p->ClampToOutput(asInt);
}

// Values reach the parameters directly and are then announced, so that
// every listener hears the change; the owners take them on their next tick.
template <typename P, typename V>
void Store(P* p, V value)
{
  p->mValue = value;
  p->ProcessOnChange();
}

int FollowModeCode(int mode)
{
  return mode == StringsMouseFollowMode::FOLLOW || mode == StringsMouseFollowMode::RIBBON ? mode : 0;
}

} // namespace

BrushPreset::BrushPreset() = default;

void BrushPreset::Encode(BrushFlame* flame, const unsigned char basicColour[3], const Gradient* gradient,
                         bool useBasicColour)
{
  const auto& brush = flame->mParameters;
  const int opacityCode = EncodeOpacity(brush.GetFloat(FlameIds::OPACITY));
  const int blendCode = BlendCodeOfMode(brush.GetEnum(FlameIds::BLENDING_MODE)->mValue);

  QString text;
  QTextStream stream(&text);
  stream << "V|" << kVersion << '|' << (useBasicColour ? 'C' : 'G');
  if (useBasicColour) {
    stream << '|' << basicColour[0] << '|' << basicColour[1] << '|' << basicColour[2];
    stream << "|P|" << opacityCode << "|S";
  } else {
    // The timing value in the stream's own real notation ("3" for 3.0).
    stream << '|' << (gradient->mUseTiming ? 1 : 0) << '|' << gradient->mTime;
    for (int i = 0; i < Gradient::kStopsCount; ++i)
      stream << '|' << (gradient->mStopEnabled[i] ? 'T' : 'F');
    for (int i = 0; i < Gradient::kStopsCount; ++i) {
      const QColor& c = gradient->mStopColors[i];
      stream << '|' << c.red() << '|' << c.green() << '|' << c.blue();
    }
    stream << "|||" << opacityCode << '|';
  }
  stream << '|' << blendCode << "|BRU";
  WriteParameterCodes(stream, flame);
  stream << "|END";
  stream.flush();
  mMetadata = text;
}

void BrushPreset::Encode(BrushFlame* flame, const ColorAuc& basicColour, const Gradient* gradient,
                         bool useBasicColour)
{
  const unsigned char rgb[3] = {basicColour.R, basicColour.G, basicColour.B};
  Encode(flame, rgb, gradient, useBasicColour);
}

void BrushPreset::WriteParameterCodes(QTextStream& stream, BrushFlame* flame)
{
  const auto& brush = flame->mParameters;
  const auto& chain = flame->mStrings.mParameters;
  stream << "|A|" << FollowModeCode(chain.GetEnum(ChainIds::MOUSE_FOLLOW_MODE)->mValue);
  stream << "|B|" << chain.GetInt(ChainIds::PART_NUM)->mValue;
  stream << "|C|" << EncodeReal(chain.GetFloat(ChainIds::NORM_LEN));
  stream << "|D|" << brush.GetInt(FlameIds::STEP)->mValue;
  stream << "|E|" << EncodeReal(chain.GetFloat(ChainIds::VEL_INF));
  stream << "|F|" << EncodeReal(chain.GetFloat(ChainIds::SLOW_1));
  stream << "|G|" << EncodeReal(chain.GetFloat(ChainIds::MASS_1));
  stream << "|H|" << EncodeReal(chain.GetFloat(ChainIds::MASS_2));
  stream << "|I|" << EncodeReal(chain.GetFloat(ChainIds::DIST_Z));
  stream << "|J|" << EncodeReal(chain.GetFloat(ChainIds::RANDD));
  stream << "|K|" << brush.GetInt(FlameIds::DETAIL)->mValue;
  // The fade code is a whole number written in real notation.
  stream << "|L|" << static_cast<double>(EncodeFade(brush.GetFloat(FlameIds::FADE)));
  stream << "|M|" << (brush.GetBool(FlameIds::DO_FILL)->mValue ? 1 : 0);
  stream << "|N|" << (brush.GetBool(FlameIds::USE_SPLINES)->mValue ? 1 : 0);
  stream << "|O|" << (brush.GetBool(FlameIds::USE_ANTI_ALIASING)->mValue ? 1 : 0);
}

bool BrushPreset::ReadParameterCodes(const QStringList& tokens, int& position, BrushFlame* flame)
{
  auto& brush = flame->mParameters;
  auto& chain = flame->mStrings.mParameters;
  Store(brush.GetBool(FlameIds::USE_ANTI_ALIASING), false);

  const int count = tokens.size();
  while (position < count) {
    const QString& letter = tokens[position++];
    if (letter == QLatin1String("BRU") || letter == QLatin1String("END"))
      continue;
    if (position >= count)
      return true;
    const quint32 value = ReadUnsignedValue(tokens[position++]);
    if (letter.size() != 1)
      return false;

    switch (letter[0].unicode()) {
    case 'A':
      Store(chain.GetEnum(ChainIds::MOUSE_FOLLOW_MODE), FollowModeCode(static_cast<int>(std::min<quint32>(value, 3))));
      break;
    case 'B':
      Store(chain.GetInt(ChainIds::PART_NUM), ClampedInt(chain.GetInt(ChainIds::PART_NUM), value));
      break;
    case 'C':
      Store(chain.GetFloat(ChainIds::NORM_LEN), DecodeReal(chain.GetFloat(ChainIds::NORM_LEN), value));
      break;
    case 'D':
      Store(brush.GetInt(FlameIds::STEP), ClampedInt(brush.GetInt(FlameIds::STEP), value));
      break;
    case 'E':
      Store(chain.GetFloat(ChainIds::VEL_INF), DecodeReal(chain.GetFloat(ChainIds::VEL_INF), value));
      break;
    case 'F':
      Store(chain.GetFloat(ChainIds::SLOW_1), DecodeReal(chain.GetFloat(ChainIds::SLOW_1), value));
      break;
    case 'G':
      Store(chain.GetFloat(ChainIds::MASS_1), DecodeReal(chain.GetFloat(ChainIds::MASS_1), value));
      break;
    case 'H':
      Store(chain.GetFloat(ChainIds::MASS_2), DecodeReal(chain.GetFloat(ChainIds::MASS_2), value));
      break;
    case 'I':
      Store(chain.GetFloat(ChainIds::DIST_Z), DecodeReal(chain.GetFloat(ChainIds::DIST_Z), value));
      break;
    case 'J':
      Store(chain.GetFloat(ChainIds::RANDD), DecodeReal(chain.GetFloat(ChainIds::RANDD), value));
      break;
    case 'K':
      Store(brush.GetInt(FlameIds::DETAIL), ClampedInt(brush.GetInt(FlameIds::DETAIL), value));
      break;
    case 'L':
      Store(brush.GetFloat(FlameIds::FADE), DecodeFade(brush.GetFloat(FlameIds::FADE), value));
      break;
    case 'M':
      Store(brush.GetBool(FlameIds::DO_FILL), value != 0);
      break;
    case 'N':
      Store(brush.GetBool(FlameIds::USE_SPLINES), value != 0);
      break;
    case 'O':
      Store(brush.GetBool(FlameIds::USE_ANTI_ALIASING), value != 0);
      break;
    default:
      return false;
    }
  }
  return true;
}

bool BrushPreset::Decode(BrushFlame* flame, bool applyBlendMode, unsigned char colourOut[4], Gradient* gradientOut,
                         bool* isBasicColourOut) const
{
  if (flame == nullptr || mMetadata.isEmpty())
    return false;
  const QStringList tokens = mMetadata.split(QLatin1Char('|'), Qt::KeepEmptyParts);
  if (tokens.size() < 2)
    return false;
  const int version = ReadSigned(tokens[1]);
  if (version != kVersion && version < kFirstForwardVersion)
    return false;

  const bool isBasicColour = tokens.size() > 2 && tokens[2] == QLatin1String("C");
  if (isBasicColourOut)
    *isBasicColourOut = isBasicColour;

  // The whole head is there before any of it is written out.
  int position = isBasicColour ? kColourCodes : kGradientCodes;
  if (tokens.size() < position)
    return false;

  quint32 opacityCode = 0;
  quint32 blendCode = 0;
  if (isBasicColour) {
    if (colourOut) {
      for (int i = 0; i < 3; ++i)
        colourOut[i] = static_cast<unsigned char>(ReadUnsigned(tokens[kColourFirst + i]).lowByte);
      colourOut[3] = 255;
    }
    opacityCode = ReadUnsignedValue(tokens[kColourOpacity]);
    blendCode = ReadUnsignedValue(tokens[kColourBlend]);
  } else {
    if (gradientOut) {
      gradientOut->mUseTiming = ReadUnsignedValue(tokens[kGradientTiming]) != 0;
      gradientOut->mTime = static_cast<float>(std::min(ReadUnsignedValue(tokens[kGradientTime]), kMaxGradientTime));
      gradientOut->mHasTiming = true;
      for (int i = 0; i < Gradient::kStopsCount; ++i)
        gradientOut->SetEnabled(i, tokens[kGradientFlags + i] == QLatin1String("T"));
      for (int i = 0; i < Gradient::kStopsCount; ++i) {
        const int at = kGradientColours + 3 * i;
        gradientOut->SetColor(i, QColor(static_cast<int>(ReadUnsigned(tokens[at]).lowByte),
                                        static_cast<int>(ReadUnsigned(tokens[at + 1]).lowByte),
                                        static_cast<int>(ReadUnsigned(tokens[at + 2]).lowByte), 255));
      }
    }
    opacityCode = ReadUnsignedValue(tokens[kGradientOpacity]);
    blendCode = ReadUnsignedValue(tokens[kGradientBlend]);
  }

  if (!ReadParameterCodes(tokens, position, flame))
    return false;

  ParameterFloat* opacity = flame->mParameters.GetFloat(FlameIds::OPACITY);
  Store(opacity, DecodeOpacity(opacity, opacityCode));
  if (applyBlendMode)
    Store(flame->mParameters.GetEnum(FlameIds::BLENDING_MODE), ModeOfBlendCode(blendCode));
  return true;
}

bool BrushPreset::Decode(BrushFlame* flame, bool applyBlendMode, ColorAuc* colourOut, Gradient* gradientOut,
                         bool* isBasicColourOut) const
{
  unsigned char rgba[4] = {};
  if (colourOut) {
    rgba[0] = colourOut->R;
    rgba[1] = colourOut->G;
    rgba[2] = colourOut->B;
    rgba[3] = colourOut->A;
  }
  const bool ok = Decode(flame, applyBlendMode, colourOut ? rgba : nullptr, gradientOut, isBasicColourOut);
  if (colourOut)
    *colourOut = ColorAuc(rgba[0], rgba[1], rgba[2], rgba[3]);
  return ok;
}

bool BrushPreset::LoadFromFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray data = file.readAll();
  return file.error() == QFileDevice::NoError && LoadFromData(data);
}

bool BrushPreset::LoadFromData(const QByteArray& data)
{
  MetadataHandler handler;
  if (!handler.ReadCommentFromData(data))
    return false;
  mMetadata = QString::fromUtf8(handler.GetText());
  if (mMetadata.isEmpty())
    return false;
  // A preset file is a PNG, read by the PNG decoder alone; its picture is
  // small, and one that claims to be huge is not decoded.
  try {
    mPreview = QPixmap::fromImage(ReadPictureDataAs(data, PictureFormat::PNG));
  } catch (std::exception const&) {
    mPreview = QPixmap();
    return false;
  }
  return !mPreview.isNull();
}

bool BrushPreset::SaveToFile(const QString& path) const
{
  // Nothing is written without a text: a preset file needs both.
  if (mMetadata.isEmpty() || mPreview.isNull())
    return false;
  const QByteArray format = QFileInfo(path).suffix().toLatin1();
  QByteArray picture;
  QBuffer buffer(&picture);
  if (format.isEmpty() || !buffer.open(QIODevice::WriteOnly) || !mPreview.save(&buffer, format.constData()))
    return false;
  buffer.close();
  return MetadataHandler::WritePngWithComment(path, picture, mMetadata.toUtf8().toStdString());
}

void MakeTitleFromIdentifier(QString& title, const QString& identifier)
{
  title = identifier;
  const auto isSeparator = [](QChar c) { return c == QLatin1Char('_') || c == QLatin1Char(' '); };
  int i = 0;
  while (i < title.size()) {
    if (i == 0)
      title[0] = title[0].toUpper();
    if (isSeparator(title[i])) {
      title[i] = QLatin1Char(' ');
      if (i + 1 < title.size()) {
        if (isSeparator(title[i + 1])) {
          // Runs of separators become one blank: drop this one and look at
          // the same place again.
          title.remove(i, 1);
          continue;
        }
        title[i + 1] = title[i + 1].toUpper();
      }
    }
    ++i;
  }
}
