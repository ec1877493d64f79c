/*
 * Checks the default resources bundled beside the executable in their formats. It checks that the
 * four installed folders exist and are not empty, and that the manual is a PDF under the name
 * GetManualFileName returns. It also checks that each gradient preview loads as a gradient and
 * that the swatch file lists unique colour names.
 */
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include "application_constants.h"
#include "application_paths.h"
#include "gradient.h"
#include "test_files.h"

// What the installer copies into the data folder comes from the resources
// beside the executable; these check the bundled defaults in their formats.

TEST(DefaultResources, TheInstalledFoldersAreBundled)
{
  for (const char* name : {"Colors", "Brushes", "Gradients", "Documents"}) {
    const QDir folder(GetResourcesPath() + QLatin1Char('/') + QLatin1String(name));
    EXPECT_TRUE(folder.exists()) << name;
    EXPECT_FALSE(folder.isEmpty()) << name;
  }
}

TEST(DefaultResources, TheManualIsAPdfUnderTheCurrentName)
{
  // The expected name carries the version, so a version change must update both the name and the
  // bundled file.
  EXPECT_EQ(GetManualFileName(), QStringLiteral("Brenvik_Manual_v.3.2.pdf"));
  const QByteArray pdf = ReadAll(GetResourcesPath() + QStringLiteral("/Documents/Brenvik_Manual_v.3.2.pdf"));
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  // Trimmed so whitespace after the end marker still passes.
  EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
  EXPECT_GT(pdf.size(), 4000);
}

TEST(DefaultResources, GradientFilesAreNumberedPreviewsCarryingGradientText)
{
  const QDir folder(GetResourcesPath() + QStringLiteral("/Gradients"));
  // Sorted by name so position i must hold number i+1, e.g. files[0] must be "00001.png".
  const QStringList files = folder.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  for (int i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].toStdString());
    // Numbered from 1 without gaps, so the library's next number follows on.
    EXPECT_EQ(files[i], QString::asprintf("%05d.png", i + 1));
    const QString path = folder.filePath(files[i]);
    EXPECT_EQ(QImage(path).size(), QSize(160, 22));
    Gradient gradient(QColor(0, 0, 0, 0));
    QString error;
    EXPECT_TRUE(gradient.LoadFromFile(path, &error)) << error.toStdString();
    // The serialized gradient must begin with this exact prefix.
    EXPECT_TRUE(gradient.ToMetadata().startsWith(QStringLiteral("V|150|G")));
  }
}

TEST(DefaultResources, TheSwatchFileHoldsOneColourNamePerLine)
{
  const QString text = QString::fromUtf8(ReadAll(GetResourcesPath() + QStringLiteral("/Colors/default.colors")));
  ASSERT_TRUE(text.endsWith(QLatin1Char('\n')));
  // Dropping the final newline before splitting avoids an empty last entry; a blank line anywhere
  // else fails the pattern.
  const QStringList lines = text.left(text.size() - 1).split(QLatin1Char('\n'));
  // Lowercase hex only, exactly six digits: "#1a2b3c" passes, "#1A2B3C" and "#abc" fail.
  const QRegularExpression name(QStringLiteral("^#[0-9a-f]{6}$"));
  QSet<QString> seen;
  for (const QString& line : lines) {
    EXPECT_TRUE(name.match(line).hasMatch()) << line.toStdString();
    EXPECT_FALSE(seen.contains(line)) << line.toStdString();
    seen.insert(line);
  }
  EXPECT_GE(lines.size(), 12);
}
