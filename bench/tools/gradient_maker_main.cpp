// Makes the default gradients the program installs into the "Gradients"
// folder of the data folder: one PNG per gradient, "00001.png" on, holding
// the gradient's 160 x 22 preview and its text in the "Comment" chunk.
//
//   brenvik_gradient_maker --out src/brenvik/resources/Gradients
//
// Running it again gives the same pictures and texts.

#include <exception>
#include <iostream>
#include <stdexcept>
#include <vector>

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QSize>

#include "gradient.h"
#include "resource_tool.h"

namespace {

struct GradientRecipe
{
  const char* name;  // for the console only: gradient files carry no name
  std::vector<QColor> stops; // nine, or none for the built-in rainbow
  float seconds;             // time the brush takes to walk the gradient
};

std::vector<GradientRecipe> Recipes()
{
  return {
    {"rainbow", {}, 3.0f},
    {"fire",
     {{70, 0, 0}, {150, 15, 0}, {215, 55, 0}, {250, 115, 10}, {255, 175, 35},
      {255, 225, 110}, {255, 175, 35}, {215, 55, 0}, {70, 0, 0}},
     4.0f},
    {"deep sea",
     {{5, 20, 60}, {10, 50, 110}, {15, 90, 160}, {30, 135, 200}, {90, 190, 225},
      {170, 230, 240}, {90, 190, 225}, {15, 90, 160}, {5, 20, 60}},
     6.0f},
    {"forest",
     {{20, 40, 10}, {40, 75, 20}, {70, 110, 30}, {110, 150, 45}, {160, 185, 70},
      {205, 210, 120}, {120, 95, 50}, {80, 60, 30}, {20, 40, 10}},
     5.0f},
    {"sunset",
     {{45, 20, 90}, {100, 30, 120}, {170, 40, 120}, {225, 70, 90}, {250, 120, 60},
      {255, 170, 60}, {255, 210, 110}, {250, 120, 60}, {100, 30, 120}},
     5.0f},
    {"ice",
     {{255, 255, 255}, {220, 240, 250}, {175, 220, 245}, {120, 190, 235}, {70, 150, 215},
      {120, 190, 235}, {175, 220, 245}, {220, 240, 250}, {255, 255, 255}},
     4.0f},
    {"embers",
     {{0, 0, 0}, {50, 5, 0}, {120, 15, 0}, {190, 40, 0}, {240, 90, 10},
      {190, 40, 0}, {120, 15, 0}, {50, 5, 0}, {0, 0, 0}},
     3.0f},
    {"ink",
     {{0, 0, 0}, {32, 32, 32}, {64, 64, 64}, {96, 96, 96}, {128, 128, 128},
      {160, 160, 160}, {192, 192, 192}, {224, 224, 224}, {255, 255, 255}},
     3.0f},
  };
}

void MakeGradient(const GradientRecipe& recipe, int number, const QDir& out)
{
  Gradient gradient(QColor(0, 0, 0, 0));
  for (std::size_t i = 0; i < recipe.stops.size(); ++i)
    gradient.SetColor(static_cast<int>(i), recipe.stops[i]);
  gradient.mTime = recipe.seconds;

  const QString path = out.filePath(QString::asprintf("%05d.png", number));
  if (!gradient.MakePreview(QSize(160, 22)).save(path, "PNG"))
    throw std::runtime_error("Cannot write '" + path.toStdString() + "'");
  QString error;
  if (!gradient.WriteMetadataToFile(path, &error))
    throw std::runtime_error("Cannot write the text of '" + path.toStdString() + "': " + error.toStdString());
  std::cout << path.toStdString() << "  " << recipe.name << "\n";
}

} // namespace

int main(int argc, char** argv)
{
  return RunResourceTool(argc, argv, "brenvik_gradient_maker", "--out FOLDER", {QStringLiteral("--out")},
                         [](const QStringList&, const QDir& out) {
                           int number = 1;
                           for (const GradientRecipe& recipe : Recipes())
                             MakeGradient(recipe, number++, out);
                         });
}
