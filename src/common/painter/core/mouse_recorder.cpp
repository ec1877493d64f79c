/*
 * Saves and loads pointer recordings as text. Write formats the header and one line per sample
 * through a classic-locale stream. SaveMouseRecording sends that text through a QSaveFile, so the
 * target changes only on a full commit. LoadMouseRecording opens the file and hands it to Read.
 * Read parses every line into locals, checking each field with the helpers in the anonymous
 * namespace, and assigns the header fields and samples only when the whole file passes. Each
 * refusal gives a translated message, usually with its line number.
 */
#include "mouse_recorder.h"

#include <cmath>
#include <locale>
#include <sstream>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSaveFile>

#include "canvas_limits.h"
#include "save_file.h"

namespace
{
// The context matches the QT_TRANSLATE_NOOP marks in Read, so the texts those marks register are
// found when LineError translates them.
QString MouseRecorderTr(char const* text)
{
  return QCoreApplication::translate("MouseRecorder", text);
}

// A null pError means the caller wants only the boolean result.
void SetError(QString* pError, QString const& text)
{
  if (pError)
    *pError = text;
}

QString LineError(int line, char const* text)
{
  return MouseRecorderTr("Line %1: %2").arg(line).arg(MouseRecorderTr(text));
}

// The fields of one line, or an empty list when the count is not n.
QList<QByteArray> Fields(QByteArray const& line, int n)
{
  // simplified trims the line and collapses runs of whitespace, so "1  2\t3\n" splits into three
  // fields.
  QList<QByteArray> fields = line.simplified().split(' ');
  if (fields.size() != n)
    return {};
  return fields;
}

bool ToInt(QByteArray const& text, int* pValue)
{
  // Base 10 reads "010" as 10 and refuses "0x10".
  bool ok = false;
  *pValue = text.toInt(&ok, 10);
  return ok;
}

bool ToFloatWithin(QByteArray const& text, float limit, float* pValue)
{
  bool ok = false;
  *pValue = text.toFloat(&ok);
  // The value must be finite and within plus or minus limit: with a limit of 1e6, "-1e6" passes
  // and "1000001" fails.
  return ok && std::isfinite(*pValue) && std::fabs(*pValue) <= limit;
}
} // namespace

bool MouseRecorder::Write(QIODevice& out) const
{
  // The stream's default float form, whatever locale the program runs in.
  std::ostringstream text;
  // The classic locale always writes '.' as the decimal separator, which the locale-independent
  // QByteArray::toFloat in Read expects.
  text.imbue(std::locale::classic());
  text << mCanvasWidth << ' ' << mCanvasHeight << ' ' << mViewOffsetX << ' ' << mViewOffsetY << ' ' << mViewScale
       << '\n';
  for (Mouse const& m : mSamples)
    text << m.pos.x << ' ' << m.pos.y << ' ' << m.pos_prev.x << ' ' << m.pos_prev.y << ' ' << m.pos_press.x << ' '
         << m.pos_press.y << ' ' << (m.moved ? 1 : 0) << ' ' << m.button_pressed << '\n';
  std::string const bytes = text.str();
  // Only a write that takes every byte counts as success.
  return out.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

bool MouseRecorder::SaveMouseRecording(std::string const& fileName, QString* pError) const
{
  QSaveFile file(QString::fromStdString(fileName));
  // The checks run left to right, so Write and the commit are skipped when open fails; the
  // reported error is the file's own errorString.
  if (!file.open(QIODevice::WriteOnly) || !Write(file) || !CommitSaveFile(file)) {
    SetError(pError, file.errorString());
    return false;
  }
  return true;
}

bool MouseRecorder::LoadMouseRecording(std::string const& fileName, QString* pError)
{
  // Cleared first, so a file that cannot be opened also leaves no samples.
  mSamples.clear();
  QFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::ReadOnly)) {
    SetError(pError, file.errorString());
    return false;
  }
  return Read(file, pError);
}

bool MouseRecorder::Read(QIODevice& in, QString* pError)
{
  mSamples.clear();
  std::vector<Mouse> samples;
  bool haveHeader = false;
  int width = 0;
  int height = 0;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float scale = 0.0f;
  // Blank lines are counted too, so the numbers in messages match the file's own lines.
  for (int lineNumber = 1; !in.atEnd(); ++lineNumber) {
    // One byte more than allowed (readLine keeps one for the terminator),
    // so a longer line shows itself instead of being split.
    QByteArray line = in.readLine(kMaxLineLength + 2);
    // The size counts the newline, so a line fits when it and its newline take at most 1024 bytes;
    // a 2000-byte line comes back as 1025 bytes and is refused.
    if (line.size() > kMaxLineLength) {
      SetError(pError, LineError(lineNumber, QT_TRANSLATE_NOOP("MouseRecorder", "the line is too long.")));
      return false;
    }
    // Blank lines are skipped anywhere, before the header as well.
    if (line.trimmed().isEmpty())
      continue;
    if (!haveHeader) {
      QList<QByteArray> const f = Fields(line, 5);
      if (f.isEmpty()) {
        SetError(pError, LineError(lineNumber,
            QT_TRANSLATE_NOOP("MouseRecorder",
                              "expected the canvas width and height and the view's offset and scale.")));
        return false;
      }
      // A zero or negative side, or an area above the limit, is refused: 50000 x 50000 is far
      // beyond INT_MAX / 4.
      if (!ToInt(f[0], &width) || !ToInt(f[1], &height) || !IsCanvasSizeAllowed(width, height)) {
        SetError(pError, LineError(lineNumber,
            QT_TRANSLATE_NOOP("MouseRecorder", "the canvas size is not one the program can make.")));
        return false;
      }
      // ToFloatWithin accepts either sign, so the last test also refuses a scale of 0 or one such
      // as -2.
      if (!ToFloatWithin(f[2], kMaxCoordinate, &offsetX) || !ToFloatWithin(f[3], kMaxCoordinate, &offsetY) ||
          !ToFloatWithin(f[4], kMaxScale, &scale) || !(scale > 0.0f)) {
        SetError(pError, LineError(lineNumber,
            QT_TRANSLATE_NOOP("MouseRecorder", "the view's offset and scale are out of range.")));
        return false;
      }
      haveHeader = true;
      continue;
    }
    QList<QByteArray> const f = Fields(line, 8);
    if (f.isEmpty()) {
      SetError(pError, LineError(lineNumber, QT_TRANSLATE_NOOP("MouseRecorder", "expected eight numbers.")));
      return false;
    }
    Mouse m;
    // These six values are the current, previous and press positions, in file order.
    float v[6];
    for (int i = 0; i < 6; ++i) {
      if (!ToFloatWithin(f[i], kMaxCoordinate, &v[i])) {
        SetError(pError, LineError(lineNumber, QT_TRANSLATE_NOOP("MouseRecorder", "a position is out of range.")));
        return false;
      }
    }
    int moved = 0;
    // Only 0 and 1 are taken, so "2" is refused.
    if (!ToInt(f[6], &moved) || (moved != 0 && moved != 1)) {
      SetError(pError, LineError(lineNumber, QT_TRANSLATE_NOOP("MouseRecorder", "the moved flag is neither 0 nor 1.")));
      return false;
    }
    // The button is parsed straight into m; on a refusal m is discarded.
    if (!ToInt(f[7], &m.button_pressed) || m.button_pressed < 0 || m.button_pressed > 3) {
      SetError(pError, LineError(lineNumber, QT_TRANSLATE_NOOP("MouseRecorder", "the button is not 0, 1, 2 or 3.")));
      return false;
    }
    // The count is checked before the push, so at most kMaxSamples samples are kept, and one more
    // sample line makes the whole read fail.
    if (static_cast<int>(samples.size()) >= kMaxSamples) {
      SetError(pError, MouseRecorderTr("The recording holds more than %1 samples.").arg(kMaxSamples));
      return false;
    }
    m.pos = Coord2d<float>(v[0], v[1]);
    m.pos_prev = Coord2d<float>(v[2], v[3]);
    m.pos_press = Coord2d<float>(v[4], v[5]);
    m.moved = moved == 1;
    samples.push_back(m);
  }
  // A file of blank lines lands here; a header followed by no samples succeeds with zero samples.
  if (!haveHeader) {
    SetError(pError, MouseRecorderTr("The recording is empty."));
    return false;
  }
  // The header fields are assigned only after every line has passed, so any refusal leaves them as
  // they were.
  mCanvasWidth = width;
  mCanvasHeight = height;
  mViewOffsetX = offsetX;
  mViewOffsetY = offsetY;
  mViewScale = scale;
  mSamples = std::move(samples);
  return true;
}
