// Makes the default brush presets the program installs: each preset's
// settings are encoded into its text, a sample stroke is rendered off screen
// with them as its preview, and the two are written as "<title>.png".
//
//   brenvik_preset_maker --out src/brenvik/resources/Brushes
//
// Rendering is deterministic, so running it again gives the same files.

#include <cmath>
#include <exception>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include "brush_preset.h"
#include "flame_brush_rig.h"
#include "flame_render.h"
#include "gradient.h"
#include "image_qimage.h"
#include "resource_tool.h"

namespace {

// Brush-icon strokes are drawn on a 256 x 256 canvas; the files keep half
// that, which the library shows at 58 x 58.
constexpr int kCanvasSize = 256;
constexpr int kPreviewSize = 128;

enum class Colours
{
  Basic,
  Rainbow,
  Fire,
  Sea
};

struct PresetRecipe
{
  const char* title;
  Colours colours;
  QColor basic;
  std::vector<std::pair<std::string, std::string>> parameters;
};

Gradient MakeGradient(Colours colours)
{
  switch (colours) {
  case Colours::Fire: {
    Gradient g(QColor(0, 0, 0, 0));
    const QColor stops[Gradient::kStopsCount] = {{90, 0, 0},     {170, 20, 0},  {230, 70, 0},
                                                 {255, 130, 10}, {255, 190, 40}, {255, 235, 120},
                                                 {255, 190, 40}, {230, 70, 0},   {90, 0, 0}};
    for (int i = 0; i < Gradient::kStopsCount; ++i)
      g.SetColor(i, stops[i]);
    g.mTime = 4.0f;
    return g;
  }
  case Colours::Sea: {
    Gradient g(QColor(20, 110, 200));
    g.mTime = 6.0f;
    return g;
  }
  default:
    return Gradient(QColor(0, 0, 0, 0));
  }
}

// The palette's table from the gradient, painted as the colour panel does.
std::vector<ColorAuc> GradientTable(Gradient const& gradient)
{
  QImage strip(Palette::GRADIENT_COLORS_COUNT, 1, QImage::Format_ARGB32_Premultiplied);
  gradient.Paint(strip, false);
  std::vector<ColorAuc> table;
  table.reserve(Palette::GRADIENT_COLORS_COUNT);
  for (int x = 0; x < strip.width(); ++x) {
    const QRgb p = strip.pixel(x, 0);
    table.emplace_back(qRed(p), qGreen(p), qBlue(p), qAlpha(p));
  }
  return table;
}

// One quick S-shaped sweep from the lower left to the upper right, one
// sample per tick: fast enough for the chain to open up into a flame.
std::vector<Coord2d<float>> SamplePath()
{
  std::vector<Coord2d<float>> path;
  const int ticks = 24;
  const float pi = 3.14159265f;
  for (int i = 0; i < ticks; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(ticks - 1);
    const float x = 40.0f + 176.0f * t;
    const float y = 190.0f - 140.0f * t + 45.0f * std::sin(2.0f * pi * t);
    path.emplace_back(x, y);
  }
  return path;
}

std::vector<PresetRecipe> Recipes()
{
  using P = std::vector<std::pair<std::string, std::string>>;
  return {
    {"Soft Flame", Colours::Basic, QColor(255, 128, 0), P{}},
    {"Rainbow Veil", Colours::Rainbow, QColor(),
     P{{"StringsParameterIds::PART_NUM", "150"},
       {"StringsParameterIds::NORM_LEN", "1.5"},
       {"BrushFlameParameterIds::OPACITY", "0.25"}}},
    {"Ember Storm", Colours::Fire, QColor(),
     P{{"StringsParameterIds::RANDD", "40"},
       {"StringsParameterIds::MASS_1", "120"},
       {"StringsParameterIds::DIST_Z", "200"},
       {"BrushFlameParameterIds::FADE", "3"},
       {"BrushFlameParameterIds::OPACITY", "0.4"}}},
    {"Silk Ribbon", Colours::Sea, QColor(),
     P{{"StringsParameterIds::MOUSE_FOLLOW_MODE", "2"},
       {"StringsParameterIds::PART_NUM", "30"},
       {"BrushFlameParameterIds::OPACITY", "0.5"}}},
    {"Smoke Trail", Colours::Basic, QColor(200, 205, 215),
     P{{"StringsParameterIds::MOUSE_FOLLOW_MODE", "1"},
       {"StringsParameterIds::PART_NUM", "60"},
       {"BrushFlameParameterIds::OPACITY", "0.2"}}},
    {"Fine Threads", Colours::Basic, QColor(90, 220, 255),
     P{{"BrushFlameParameterIds::DO_FILL", "0"},
       {"StringsParameterIds::PART_NUM", "40"},
       {"StringsParameterIds::NORM_LEN", "2"},
       {"BrushFlameParameterIds::OPACITY", "0.6"}}},
  };
}

// Parameters go on as the render harness sets them: the follow mode first,
// since switching it loads that mode's settings.
void ApplyParameters(BrushFlame& brush, std::vector<std::pair<std::string, std::string>> const& parameters)
{
  const std::string follow = "StringsParameterIds::MOUSE_FOLLOW_MODE";
  for (auto const& p : parameters)
    if (p.first == follow)
      SetFlameParameter(brush, p.first, p.second);
  for (auto const& p : parameters)
    if (p.first != follow)
      SetFlameParameter(brush, p.first, p.second);
}

void MakePreset(PresetRecipe const& recipe, QDir const& out)
{
  const bool basic = recipe.colours == Colours::Basic;
  const Gradient gradient = MakeGradient(recipe.colours);

  FlameRenderSettings settings;
  settings.mWidth = kCanvasSize;
  settings.mHeight = kCanvasSize;
  settings.mThreads = 1;
  settings.mParameters = recipe.parameters;
  if (basic) {
    settings.mBasicColor = ColorAuc(static_cast<unsigned char>(recipe.basic.red()),
                                    static_cast<unsigned char>(recipe.basic.green()),
                                    static_cast<unsigned char>(recipe.basic.blue()), 255);
  } else {
    settings.mGradientTable = GradientTable(gradient);
    settings.mParameters.emplace_back("PaletteParameterIds::USE_GRADIENT", "1");
    settings.mParameters.emplace_back("PaletteParameterIds::USE_GRADIENT_TIMING", gradient.mUseTiming ? "1" : "0");
  }

  FlameBrushRig rig;
  ApplyParameters(*rig.flame, settings.mParameters);
  BrushPreset preset;
  preset.mName = recipe.title;
  const ColorAuc colour(settings.mBasicColor.R, settings.mBasicColor.G, settings.mBasicColor.B, 255);
  preset.Encode(rig.flame.get(), colour, &gradient, basic);

  const FlameRenderResult result = RenderFlameStroke(settings, SamplePath());
  const QImage stroke = ImageToNewQImage(result.mpImage.get(), BoundingBox<int>());
  preset.mPreview = QPixmap::fromImage(
    stroke.scaled(kPreviewSize, kPreviewSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32));

  const QString path = out.filePath(QString(recipe.title) + ".png");
  if (!preset.SaveToFile(path))
    throw std::runtime_error("Cannot write '" + path.toStdString() + "'");

  // What the library will do with the file.
  BrushPreset check;
  FlameBrushRig target;
  unsigned char rgba[4] = {};
  Gradient scratch(QColor(0, 0, 0, 0));
  bool isBasic = false;
  if (!check.LoadFromFile(path) || !check.Decode(target.flame.get(), true, rgba, &scratch, &isBasic))
    throw std::runtime_error("'" + path.toStdString() + "' does not load back");
  std::cout << path.toStdString() << ": " << QFileInfo(path).size() << " bytes, " << check.mMetadata.toStdString()
            << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
  return RunResourceTool(argc, argv, "brenvik_preset_maker", "--out FOLDER", {QStringLiteral("--out")},
                         [](const QStringList&, const QDir& out) {
                           for (PresetRecipe const& recipe : Recipes())
                             MakePreset(recipe, out);
                         });
}
