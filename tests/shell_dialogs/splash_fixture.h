#pragma once

#include <QByteArray>
#include <QBuffer>
#include <QImage>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data_home_sandbox.h"
#include "settings_sandbox.h"
#include "url_open_recorder.h"

// A test of the splash screen: fresh settings, its own data folder, and
// every opened address recorded instead of launched.
class SplashFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(mSandbox.IsValid());
    ASSERT_TRUE(mDataHome.isValid());
    ASSERT_TRUE(mFiles.isValid());
  }

  // A picture of the size as PNG bytes: red, with a blue bottom-right pixel;
  // with alpha it is half transparent.
  static QByteArray PictureBytes(int width, int height, bool alpha = false)
  {
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(255, 0, 0, 128) : QColor(255, 0, 0));
    image.setPixelColor(width - 1, height - 1, QColor(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }

  // Writes bytes to a file of the test's own folder and returns its path.
  QString WriteFile(const QString& name, const QByteArray& bytes)
  {
    const QString path = mFiles.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  static void Store(const QString& key, const QVariant& value)
  {
    QSettings().setValue(QStringLiteral("splash/") + key, value);
  }
  static QVariant Stored(const QString& key) { return QSettings().value(QStringLiteral("splash/") + key); }

  SettingsSandbox mSandbox;
  DataHomeSandbox mDataHome;
  QTemporaryDir mFiles;
  UrlOpenRecorder mOpened;
};
