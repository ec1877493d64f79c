// The built program under the virtual display, driven as a user would with
// xdotool: drag across the canvas, Save (through Save As, typing a name),
// quit, start again on that document, Save As another name, quit. Both
// documents must hold the new artwork's layers with the stroke on the top
// one, pixel for pixel alike.
#include <vector>

#include <QFile>
#include <QPoint>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "program_driver.h"
#include "same_pixels.h"

using namespace smoke;

TEST(Smoke, SaveReopenSaveAs)
{
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed (scripts/install_deps.sh)";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = dir.filePath(QStringLiteral("first.bva"));
  const QString second = dir.filePath(QStringLiteral("second.bva"));

  {
    Program program({});
    ASSERT_TRUE(program.Started());
    const QString window = WaitForMainWindow(QStringLiteral("^Brenvik 3"));
    ASSERT_FALSE(window.isEmpty());
    // The splash screen stays over the canvas for its close time.
    ASSERT_TRUE(WaitForOnlyMainWindows()) << "the splash screen stays";
    // Across the middle of the canvas, between the docks.
    for (int i = 0; i < 3; ++i)
      Drag(window, QPoint(450, 250 + 40 * i), QPoint(800, 420 - 40 * i));
    // A new artwork has no file: Save asks for one.
    Keys(window, QStringLiteral("ctrl+s"));
    SaveAs(first);
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Brenvik 3 \\| first\\.bva \\| 800 x 600 pixels$")).isEmpty());
    // Saved: quitting asks nothing.
    Keys(window, QStringLiteral("ctrl+q"));
    EXPECT_EQ(program.Finish(), 0);
  }
  ASSERT_TRUE(QFile::exists(first));

  {
    Program program({first});
    ASSERT_TRUE(program.Started());
    const QString window = WaitForWindow(QStringLiteral("^Brenvik 3 \\| first\\.bva \\|"));
    ASSERT_FALSE(window.isEmpty());
    Keys(window, QStringLiteral("ctrl+shift+s"));
    SaveAs(second);
    ASSERT_FALSE(WaitForWindow(QStringLiteral("^Brenvik 3 \\| second\\.bva \\|")).isEmpty());
    Keys(window, QStringLiteral("ctrl+q"));
    EXPECT_EQ(program.Finish(), 0);
  }
  ASSERT_TRUE(QFile::exists(second));

  // A new artwork: the stroke's layer over an opaque black one, on a canvas
  // of 800 x 600 with its default safe boundary of 10 %, 70 pixels.
  const ArtworkContent a = Read(first);
  const ArtworkContent b = Read(second);
  ASSERT_EQ(a.layers.size(), 2u);
  ASSERT_EQ(b.layers.size(), 2u);
  const std::vector<ColorAucPremul> transparent(940 * 740, ColorAucPremul(0, 0, 0, 0));
  const std::vector<ColorAucPremul> black(940 * 740, ColorAucPremul(0, 0, 0, 255));
  for (ArtworkContent const* content : {&a, &b}) {
    EXPECT_EQ(content->canvasWidth, 940);
    EXPECT_EQ(content->canvasHeight, 740);
    ASSERT_TRUE(content->layers[0].image && content->layers[1].image);
    EXPECT_FALSE(SamePixels(*content->layers[0].image, transparent)) << "the stroke is not on the top layer";
    EXPECT_TRUE(SamePixels(*content->layers[1].image, black));
  }
  // What the first save kept, the second keeps.
  EXPECT_TRUE(SamePixels(*b.layers[0].image, Pixels(*a.layers[0].image)));
}
