/*
 * Runs a Python script under PIL on the file and rebuilds its output as a QImage. The script
 * prints the width and height on one line, followed by the raw RGBA bytes, which are copied into
 * an RGBA8888 image and then converted to ARGB32.
 */
#pragma once

#include <cstring>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "test_wait.h"

// What PIL (Debian's python3-pil, an independent reader) reads from a
// picture file, as non-premultiplied ARGB32; null when it cannot read it
// (the test then fails with PIL's words).
inline QImage ReadWithPil(QString const& path)
{
  static char const* const kScript =
    "import sys\n"
    "from PIL import Image\n"
    "picture = Image.open(sys.argv[1]).convert('RGBA')\n"
    "sys.stdout.write('%d %d\\n' % picture.size)\n"
    "sys.stdout.flush()\n"
    "sys.stdout.buffer.write(picture.tobytes())\n";
  QProcess process;
  // The script is passed inline with -c, and the path becomes its sys.argv[1].
  process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript), path});
  EXPECT_TRUE(process.waitForFinished(kWaitLimitMs));
  EXPECT_EQ(process.exitCode(), 0) << "PIL could not read " << path.toStdString() << ":\n"
                                   << process.readAllStandardError().toStdString();
  const QByteArray out = process.readAllStandardOutput();
  const int newline = out.indexOf('\n');
  const QStringList size = QString::fromLatin1(out.left(newline)).split(QLatin1Char(' '));
  // Output with no size line, as when PIL fails, gives a null image.
  if (newline < 0 || size.size() != 2)
    return QImage();
  QImage picture(size[0].toInt(), size[1].toInt(), QImage::Format_RGBA8888);
  const QByteArray pixels = out.mid(newline + 1);
  // The byte count must be width x height x 4: a 2 x 2 picture needs 16 bytes after the newline.
  if (picture.isNull() || pixels.size() != picture.sizeInBytes())
    return QImage();
  std::memcpy(picture.bits(), pixels.constData(), static_cast<size_t>(pixels.size()));
  return picture.convertToFormat(QImage::Format_ARGB32);
}
