#include <iostream>
#include <string>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "application_constants.h"
#include "artwork_test_support.h"
#include "auto_saver.h"
#include "child_process.h"

using namespace artwork_test;

namespace
{
// Waits for the parent to close our input: the orderly end of the run.
void WaitForParent()
{
  std::string line;
  while (std::getline(std::cin, line)) {
  }
}

void Say(std::string const& text)
{
  std::cout << child_process::kPrefix << text << std::endl;
}
}  // namespace

// The helper process of the kill and autosave tests.
TEST(ChildProcess, Run)
{
  const QString mode = qEnvironmentVariable(child_process::kModeVariable);
  const QString path = qEnvironmentVariable(child_process::kPathVariable);
  if (mode.isEmpty())
    GTEST_SKIP() << "runs only as a helper process";

  if (mode == "save-loop") {
    // Saves the second state over the document again and again until killed.
    CorePainter painter(400, 300);
    painter.manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
    PaintNoise(painter, 200);
    for (;;) {
      Say("saving");
      ArtworkFile(&painter).Save(path, painter.GetQImageSaveWithSafeBoundary());
      Say("saved");
    }
  }
  if (mode == "autosave") {
    // An instance with its own autosaver on the folder.
    CorePainter painter(64, 48);
    PaintNoise(painter, 300);
    AutoSaver saver(path);
    saver.SetPainter(&painter);
    saver.Save();
    Say(("saved " + saver.GetFilePath()).toStdString());
    WaitForParent();
    return;
  }
  if (mode == "autosave-singleton") {
    // The program's own instance, on the data folder, ended with the process.
    QCoreApplication::setOrganizationName(GetOrganizationName());
    QCoreApplication::setApplicationName(GetProductTitle());
    CorePainter painter(64, 48);
    PaintNoise(painter, 300);
    AutoSaver::GetInstance().SetPainter(&painter);
    AutoSaver::GetInstance().Save();
    Say(("saved " + AutoSaver::GetInstance().GetFilePath()).toStdString());
    WaitForParent();
    AutoSaver::GetInstance().SetPainter(nullptr);
    return;
  }
  FAIL() << "unknown helper mode " << mode.toStdString();
}
