/*
 * Turns the nine-stop gradient into the "|"-separated text kept in gradient files and back, edits
 * its stops and paints it. TextParser splits the text and fills a ParsedText, and FromMetadata
 * applies that only once every field has been read, so a bad text changes nothing. Swap, Flip,
 * Rotate and FromMetadata change stops through SetColor and SetEnabled, which notify listeners
 * only on a real change. Assign notifies every stop, and SetFromColor notifies nobody.
 * LoadFromFile and LoadFromData get the text through MetadataHandler and share TakeText.
 */
#include "gradient.h"

#include <algorithm>
#include <cstdio>

#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QStringList>

#include "color_qt.h"
#include "float_to_int.h"
#include "metadata_handler.h"
#include "palette.h"

namespace
{
// Colour channels as read from the text; ReadChannel only stores values from 0 to 255.
struct Rgb
{
  int r, g, b;
};

// The built-in rainbow; it starts and ends on the same red so a timed walk
// over the table wraps without a jump.
const Rgb kRainbow[Gradient::kStopsCount] = {
  {213, 25, 32}, {222, 132, 21}, {222, 197, 26}, {47, 194, 57},   {4, 167, 225},
  {13, 95, 216}, {121, 56, 170}, {212, 0, 126},  {213, 25, 32},
};

// The version written into every text; kVersion is the one Parse accepts below
// kFirstForwardVersion, so the two must agree.
const char* const kVersionText = "150";
constexpr int kVersion = 150;
// Later writers mark their texts with versions from 2000 on and keep the
// field layout, so those are read too.
constexpr int kFirstForwardVersion = 2000;

// Times are whole numbers in the text and a float in the gradient; beyond
// 2^24 a float no longer holds every whole number, so a time read back would
// not be the time written. Real times are a few dozen.
constexpr int kMaxTime = 1 << 24;

// Field positions after splitting at "|": 0 is "V", 1 the version, 2 "G", 3 the timing flag, 4 the
// time, 5 to 13 the stop flags and 14 to 40 the red, green and blue of the nine stops. Fields 0
// and 2 are not checked.
constexpr int kFieldTiming = 3;
constexpr int kFieldTime = 4;
constexpr int kFieldFirstFlag = 5;
constexpr int kFieldFirstColor = kFieldFirstFlag + Gradient::kStopsCount;

// Everything a gradient text sets, gathered before any of it is applied.
struct ParsedText
{
  bool useTiming = false;
  int time = 0;
  bool enabled[Gradient::kStopsCount] = {};
  Rgb colors[Gradient::kStopsCount] = {};
};

class TextParser
{
public:
  // Empty parts are kept so every field stays at its index; an empty number field then fails to
  // parse instead of shifting the fields after it.
  explicit TextParser(const QString& text) : mFields(text.split(QLatin1Char('|'), Qt::KeepEmptyParts)) {}

  bool Parse(ParsedText& out)
  {
    if (mFields.size() < 2)
      return Fail(QStringLiteral("Gradient text has no version field."));
    bool ok = false;
    const int version = mFields[1].toInt(&ok, 10);
    // Only exactly 150 or any version from 2000 up passes: 151 is refused, while 2004 is read with
    // this layout.
    if (!ok || (version != kVersion && version < kFirstForwardVersion))
      return Fail(QStringLiteral("Unsupported gradient text version \"%1\".").arg(mFields[1]));

    int timing = 0;
    if (!ReadInt(kFieldTiming, QStringLiteral("timing flag"), timing))
      return false;
    out.useTiming = timing != 0;
    if (!ReadInt(kFieldTime, QStringLiteral("time"), out.time))
      return false;
    // A time of 20000000 becomes 16777216, the same value ToMetadata would write for it.
    out.time = std::clamp(out.time, -kMaxTime, kMaxTime);

    for (int k = 0; k < Gradient::kStopsCount; ++k) {
      const int field = kFieldFirstFlag + k;
      if (!Has(field, QStringLiteral("enable flag of stop %1").arg(k)))
        return false;
      // Only "T" enables; anything else reads as a disabled stop.
      out.enabled[k] = mFields[field] == QLatin1String("T");
    }

    for (int k = 0; k < Gradient::kStopsCount; ++k) {
      const int field = kFieldFirstColor + 3 * k;
      // The || chain stops at the first bad channel, so the error names that field.
      if (!ReadChannel(field, QStringLiteral("red of stop %1").arg(k), out.colors[k].r) ||
          !ReadChannel(field + 1, QStringLiteral("green of stop %1").arg(k), out.colors[k].g) ||
          !ReadChannel(field + 2, QStringLiteral("blue of stop %1").arg(k), out.colors[k].b))
        return false;
    }
    return true;
  }

  // Set only by Fail, and read by FromMetadata after Parse returns false.
  QString mError;

private:
  bool Fail(const QString& message)
  {
    mError = message;
    return false;
  }

  bool Has(int field, const QString& what)
  {
    if (field < mFields.size())
      return true;
    return Fail(QStringLiteral("Gradient text is truncated: field %1 (%2) is missing.").arg(field).arg(what));
  }

  bool ReadInt(int field, const QString& what, int& value)
  {
    if (!Has(field, what))
      return false;
    bool ok = false;
    value = mFields[field].toInt(&ok, 10);
    if (!ok)
      return Fail(QStringLiteral("Gradient text field %1 (%2) is not a whole number: \"%3\".")
                    .arg(field)
                    .arg(what, mFields[field]));
    return true;
  }

  bool ReadChannel(int field, const QString& what, int& value)
  {
    if (!Has(field, what))
      return false;
    bool ok = false;
    const uint v = mFields[field].toUInt(&ok, 10);
    if (!ok)
      return Fail(QStringLiteral("Gradient text field %1 (%2) is not a colour value: \"%3\".")
                    .arg(field)
                    .arg(what, mFields[field]));
    // A number above 255 gets its own message, for example "300" in field 17, the red of stop 1.
    if (v > 255)
      return Fail(QStringLiteral("Gradient text field %1 (%2) is above 255: %3.").arg(field).arg(what).arg(v));
    value = static_cast<int>(v);
    return true;
  }

  QStringList mFields;
};

} // namespace

Gradient::Gradient(const QColor& color)
  : mStopColors(kStopsCount), mStopEnabled(kStopsCount, true)
{
  // Both vectors start with nine entries, all enabled; the colour branch then disables all but
  // three, while the rainbow branch keeps all nine.
  if (color.alpha() != 0) {
    SetFromColor(color);
  } else {
    for (int i = 0; i < kStopsCount; ++i)
      mStopColors[i] = QColor(kRainbow[i].r, kRainbow[i].g, kRainbow[i].b);
  }
}

void Gradient::SetFromColor(const QColor& color)
{
  const qreal hue = color.hslHueF();
  const qreal saturation = color.hslSaturationF();
  for (int i = 0; i < kStopsCount; ++i) {
    // Lightness climbs by 0.1125 per stop: stop 0 gets 0.1, stop 4 gets 0.55 and stop 8 gets 1.0.
    // The clamp holds the float sum inside 0.1 to 1.
    const float lightness = std::clamp(static_cast<float>(i) * 0.125f * 0.9f + 0.1f, 0.1f, 1.0f);
    mStopColors[i] = QColor::fromHslF(hue, saturation, lightness, 1.0);
    // With nine stops this enables stops 0, 4 and 8.
    mStopEnabled[i] = i == 0 || i == kStopsCount / 2 || i == kStopsCount - 1;
  }
}

void Gradient::SetEnabled(int index, bool enabled)
{
  // at throws std::out_of_range before anything is written or notified.
  if (mStopEnabled.at(index) == enabled)
    return;
  mStopEnabled[index] = enabled;
  mEnabledChangedCallbacks.Process(index, enabled);
}

void Gradient::SetColor(int index, const QColor& color)
{
  // Stops compare as the colour panel shows them: never by alpha.
  if (SameColor(mStopColors.at(index), color))
    return;
  const QColor copy = color; // the argument may be one of our own stops
  mStopColors[index] = copy;
  // Listeners get the copy, not a reference into mStopColors.
  mColorChangedCallbacks.Process(index, copy);
}

void Gradient::Swap(int a, int b)
{
  // Both colours and a's flag are read first, because the first SetColor and SetEnabled overwrite
  // stop a; b's flag is still read before it is written.
  const QColor colorA = mStopColors.at(a);
  const QColor colorB = mStopColors.at(b);
  const bool enabledA = mStopEnabled.at(a);
  SetColor(a, colorB);
  SetColor(b, colorA);
  SetEnabled(a, mStopEnabled.at(b));
  SetEnabled(b, enabledA);
}

void Gradient::Flip()
{
  // Swaps 0 with 8, 1 with 7, 2 with 6 and 3 with 5; stop 4 stays.
  for (int i = 0; i < kStopsCount / 2; ++i)
    Swap(i, kStopsCount - 1 - i);
}

void Gradient::Rotate()
{
  // The last stop is saved first. Stops then move up from the top down, so each reads its lower
  // neighbour before that neighbour is overwritten, and the saved stop goes to 0.
  const QColor lastColor = mStopColors[kStopsCount - 1];
  const bool lastEnabled = mStopEnabled[kStopsCount - 1];
  for (int n = kStopsCount - 1; n >= 1; --n) {
    SetColor(n, QColor(mStopColors[n - 1]));
    SetEnabled(n, mStopEnabled[n - 1]);
  }
  SetColor(0, lastColor);
  SetEnabled(0, lastEnabled);
}

void Gradient::Assign(const Gradient& other)
{
  // Assigning a gradient to itself copies nothing but still notifies every stop below.
  if (&other != this) {
    mGradientName = other.mGradientName;
    mStopColors = other.mStopColors;
    mStopEnabled = other.mStopEnabled;
    mGradientTargetColor = other.mGradientTargetColor;
    mHasTiming = other.mHasTiming;
    // mHasTiming is copied either way. Use-timing and the time come over only when the source has
    // it set; otherwise the target keeps its own.
    if (other.mHasTiming) {
      mUseTiming = other.mUseTiming;
      mTime = other.mTime;
    }
  }
  // Notifies without comparing, so listeners hear all nine colours and all nine flags even when
  // nothing changed.
  for (int i = 0; i < kStopsCount; ++i) {
    mColorChangedCallbacks.Process(i, mStopColors[i]);
    mEnabledChangedCallbacks.Process(i, mStopEnabled[i]);
  }
}

void Gradient::AddColorChangedCallback(std::function<void(int, QColor)> callback, bool callNow)
{
  mColorChangedCallbacks.Add(callback);
  // The replay reaches only the new callback, stop by stop from 0 to 8.
  if (callNow)
    for (int i = 0; i < kStopsCount; ++i)
      callback(i, mStopColors[i]);
}

void Gradient::AddEnabledChangedCallback(std::function<void(int, bool)> callback, bool callNow)
{
  mEnabledChangedCallbacks.Add(callback);
  if (callNow)
    for (int i = 0; i < kStopsCount; ++i)
      callback(i, mStopEnabled[i]);
}

QString Gradient::ToMetadata() const
{
  // Writes fields 0 to 2; the rest follow in the order TextParser reads them.
  QString text = QStringLiteral("V|") + QLatin1String(kVersionText) + QStringLiteral("|G");
  text += mUseTiming ? QStringLiteral("|1|") : QStringLiteral("|0|");
  // Written within what reading accepts, whatever was stored into mTime.
  text += QString::number(std::clamp(TruncateToIntSaturated(mTime), -kMaxTime, kMaxTime));
  text += QLatin1Char('|');
  for (int i = 0; i < kStopsCount; ++i)
    text += mStopEnabled[i] ? QStringLiteral("T|") : QStringLiteral("F|");
  for (int i = 0; i < kStopsCount; ++i) {
    const QColor& c = mStopColors[i];
    text += QString::number(c.red()) + QLatin1Char('|') + QString::number(c.green()) + QLatin1Char('|') +
            QString::number(c.blue()) + QLatin1Char('|');
  }
  // A last field repeats the timing flag as "T" or "F"; Parse does not read it.
  text += mUseTiming ? QStringLiteral("T|") : QStringLiteral("F|");
  return text;
}

bool Gradient::FromMetadata(const QString& text, QString* error)
{
  TextParser parser(text);
  ParsedText parsed;
  if (!parser.Parse(parsed)) {
    if (error)
      *error = parser.mError;
    return false;
  }

  // Timing is stored directly and notifies nobody; only stop changes reach listeners.
  mUseTiming = parsed.useTiming;
  mTime = static_cast<float>(parsed.time);
  // Cleared after loading text, so a later Assign from this gradient leaves the target's timing
  // alone.
  mHasTiming = false;
  // Flags come first, then colours, each through the setters, so only stops that differ notify.
  for (int k = 0; k < kStopsCount; ++k)
    SetEnabled(k, parsed.enabled[k]);
  // Alpha is set to 255 because the text carries none, so every loaded stop is opaque.
  for (int k = 0; k < kStopsCount; ++k)
    SetColor(k, QColor(parsed.colors[k].r, parsed.colors[k].g, parsed.colors[k].b, 255));
  return true;
}

namespace
{
bool Fail(QString* error, const QString& message)
{
  if (error)
    *error = message;
  return false;
}

// The gradient from the text the handler found; path names the file in
// messages, when there is one.
bool TakeText(Gradient& gradient, const MetadataHandler& handler, const QString& path, QString* error)
{
  // The text is taken as Latin-1; ToMetadata writes only ASCII, whose UTF-8 bytes read back the
  // same.
  const QString text = QString::fromLatin1(handler.GetText());
  const QString file =
    path.isEmpty() ? QStringLiteral("The gradient file") : QStringLiteral("Gradient file \"%1\"").arg(path);
  if (text.isEmpty())
    return Fail(error, file + QStringLiteral(" holds no gradient text."));
  QString reason;
  if (!gradient.FromMetadata(text, &reason))
    return Fail(error, file + QStringLiteral(": ") + reason);
  return true;
}

} // namespace

bool Gradient::LoadFromFile(const QString& path, QString* error)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return Fail(error, QStringLiteral("Cannot open gradient file \"%1\": %2").arg(path, file.errorString()));

  // The handler works on stdio streams; a duplicate descriptor lets the
  // stream be closed without closing the file.
  const int fd = ::dup(file.handle());
  // If fdopen fails, the duplicate is closed here; once it succeeds, fclose below closes it, and
  // QFile closes its own descriptor.
  std::FILE* stream = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!stream) {
    if (fd >= 0)
      ::close(fd);
    return Fail(error, QStringLiteral("Cannot read gradient file \"%1\".").arg(path));
  }
  MetadataHandler handler;
  const bool found = handler.ReadComment(stream);
  // A failed close is reported the same way as a missing text.
  const bool closed = std::fclose(stream) == 0;
  if (!found || !closed)
    return Fail(error, QStringLiteral("Gradient file \"%1\" holds no gradient text.").arg(path));
  return TakeText(*this, handler, path, error);
}

bool Gradient::LoadFromData(const QByteArray& data, QString* error)
{
  MetadataHandler handler;
  if (!handler.ReadCommentFromData(data))
    return Fail(error, QStringLiteral("The gradient file holds no gradient text."));
  return TakeText(*this, handler, QString(), error);
}

bool Gradient::WriteMetadataToFile(const QString& path, QString* error) const
{
  // Replaced through a temporary file: a failed write leaves the old file.
  MetadataHandler handler;
  if (!handler.WriteCommentToPath(path, ToMetadata().toUtf8().toStdString()))
    return Fail(error, QStringLiteral("Cannot write the gradient text into \"%1\".").arg(path));
  return true;
}

void Gradient::Paint(QImage& image, bool applyTarget) const
{
  // A null image has nothing to paint and is left as is.
  if (image.isNull())
    return;
  const int width = image.width();
  const int height = image.height();

  QLinearGradient gradient(0, 0, width, 0);
  // Stop i sits at i/8 of the width, so stop 4 is at the middle. A disabled stop is left out, and
  // its neighbours blend across its place.
  for (int i = 0; i < kStopsCount; ++i)
    if (mStopEnabled[i])
      gradient.setColorAt(static_cast<qreal>(i) / (kStopsCount - 1), mStopColors[i]);
  {
    QPainter painter(&image);
    // The gradient replaces what was there: callers hand over fresh,
    // uninitialised images.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The two-point QRect is inclusive, so width-1 and height-1 cover the whole image.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(width - 1, height - 1)), gradient);
  }

  // Without a target fade, the painted gradient, alpha included, is the result.
  if (mGradientTargetColor == PaletteGradientTargetColor::NONE)
    return;
  // A one-pixel-wide image would divide by zero; its single column is the
  // start of the fade.
  const float span = width > 1 ? static_cast<float>(width - 1) : 1.0f;
  for (int x = 0; x < width; ++x) {
    // Only row 0 is read, and every row of the column gets its colour, so the image ends up in
    // vertical bands. With applyTarget the fade runs at t = x/span: a 101-pixel width gives t 0.5
    // at column 50.
    QColor color = image.pixelColor(x, 0);
    color.setAlpha(255);
    if (applyTarget)
      Palette::FadeToTarget(color, mGradientTargetColor, static_cast<float>(x) / span);
    for (int y = 0; y < height; ++y)
      image.setPixelColor(x, y, color);
  }
}

QPixmap Gradient::MakePreview(const QSize& size) const
{
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // The image comes uninitialised; Paint fills all of it before the conversion.
  Paint(image, true);
  return QPixmap::fromImage(image);
}
