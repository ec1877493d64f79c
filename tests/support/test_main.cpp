#include <QApplication>

#include <gtest/gtest.h>

#include "test_environment.h"

// Every suite runs inside a QApplication so widget, image and network code can
// be used. A suite that needs another application object brings its own main.
int main(int argc, char** argv)
{
  PrepareTestEnvironment();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
