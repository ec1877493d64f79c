#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The whole content of a file; a file that does not open fails the test and
// reads as empty.
inline QByteArray ReadAll(const QString& path)
{
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// The whole content of a file, or nothing when it does not open: for a
// file that may rightly be missing.
inline QByteArray Bytes(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file's content with bytes; fails the test when not all of
// them are written.
inline void WriteAll(const QString& path, const QByteArray& bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The picture encoded as a PNG file's bytes.
inline QByteArray PngBytes(const QImage& picture)
{
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(picture.save(&buffer, "PNG"));
  return png;
}

// A PNG file's bytes: a picture of the size filled with the colour.
inline QByteArray PngOf(QSize size, QColor colour)
{
  QImage picture(size, QImage::Format_ARGB32);
  picture.fill(colour);
  return PngBytes(picture);
}
