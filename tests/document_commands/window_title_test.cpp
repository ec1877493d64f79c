#include <gtest/gtest.h>

#include "window_title.h"

TEST(WindowTitle, NameMarkAndSizeInsideTheSafeBoundary)
{
  struct Case
  {
    char const* file;
    bool saved, hasCanvas;
    int width, height, safeBoundary;
    char const* title;
  };
  const Case cases[] = {
    {"", true, false, 0, 0, 0, "Brenvik 3"},
    {"", true, true, 800, 600, 0, "Brenvik 3 | 800 x 600 pixels"},
    {"/home/ana/art/sunset.bva", false, true, 1024, 768, 0, "Brenvik 3 | sunset.bva* | 1024 x 768 pixels"},
    {"/home/ana/art/sunset.bva", true, true, 1024, 768, 0, "Brenvik 3 | sunset.bva | 1024 x 768 pixels"},
    // The canvas carries the boundary on every side; the title names the
    // artwork inside it (1000 x 500 at 10 % is 75 pixels a side).
    {"", true, true, 1150, 650, 75, "Brenvik 3 | 1000 x 500 pixels"},
    // No file, no mark: the unsaved state of an untitled artwork shows in
    // the close question only.
    {"", false, true, 800, 600, 0, "Brenvik 3 | 800 x 600 pixels"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(MakeWindowTitle(c.file, c.saved, c.hasCanvas, c.width, c.height, c.safeBoundary), c.title);
  }
}
