#include <gtest/gtest.h>

#include "application.h"
#include "test_environment.h"

// This suite runs inside the program's own application object, so its file
// handling and its exception handling are what the tests see.
int main(int argc, char** argv)
{
  PrepareTestEnvironment();
  Application app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
