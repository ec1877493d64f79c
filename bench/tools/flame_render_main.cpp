// Renders a flame stroke off screen from a pointer path and parameter values,
// tick by tick as the painting loop does, and writes the layer as a PNG (and
// the quads as SVG when asked).
//
//   brenvik_flame_render --path PATH --out OUT.png [--svg OUT.svg]
//       [--size WIDTHxHEIGHT] [--scale S] [--threads N] [--params FILE]
//       [--set NAME=VALUE]... [--gradient rainbow|ramp] [--color R,G,B]
//       [--background R,G,B,A] [--release TICK] [--tiling] [--preview]

#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include <QCoreApplication>

#include "flame_render.h"

namespace {

// Prints the command line's form and returns 2, so a malformed command line exits with a different
// code than a failed render, which exits with 1.
int Usage()
{
  std::cerr << "usage: brenvik_flame_render --path PATH --out OUT.png [--svg OUT.svg] [--size WxH] [--scale S]\n"
               "         [--threads N] [--params FILE] [--set NAME=VALUE]... [--gradient rainbow|ramp]\n"
               "         [--color R,G,B] [--background R,G,B,A] [--release TICK] [--tiling] [--preview]\n"
               "PATH holds one \"x y\" pointer sample per tick; FILE holds \"name = value\" lines with names\n"
               "such as BrushFlameParameterIds::DO_FILL, StringsParameterIds::PART_NUM or\n"
               "PaletteParameterIds::USE_GRADIENT.\n";
  return 2;
}

// Reads N integers from 0 to 255 separated by commas into out. For example, "255,128,0" fills rgb
// with {255, 128, 0}, while "255;128,0" fails because the separator read is ';'.
template <int N>
void ParseBytes(std::string const& text, unsigned char (&out)[N])
{
  std::istringstream in(text);
  for (int i = 0; i < N; ++i) {
    int v = -1;
    char comma = ',';
    // The comma starts as ',', so after the last value, where no separator is read, the check
    // passes. A value out of range or a missing number throws instead.
    if (!(in >> v) || v < 0 || v > 255 || (i + 1 < N && !(in >> comma)) || comma != ',')
      throw std::runtime_error("Bad colour '" + text + "'");
    out[i] = static_cast<unsigned char>(v);
  }
}

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  try {
    FlameRenderSettings settings;
    std::string pathFile;
    std::string outFile;
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      // Moves i past the flag's value so the loop does not read that value as a flag. It throws
      // when the flag is the last argument.
      auto next = [&]() -> std::string {
        if (i + 1 >= argc)
          throw std::runtime_error("Missing value after " + arg);
        return argv[++i];
      };
      if (arg == "--path") {
        pathFile = next();
      } else if (arg == "--out") {
        outFile = next();
      } else if (arg == "--svg") {
        settings.mSvgPath = next();
      } else if (arg == "--size") {
        const std::string v = next();
        // "1600x1200" sets the width to 1600 and the height to 1200. A text that yields fewer than
        // two numbers is rejected.
        if (std::sscanf(v.c_str(), "%dx%d", &settings.mWidth, &settings.mHeight) != 2)
          throw std::runtime_error("Bad size '" + v + "'");
      } else if (arg == "--scale") {
        // std::stof and std::stoi throw on text that is not a number. The catch below turns this
        // into exit code 1.
        settings.mViewScale = std::stof(next());
      } else if (arg == "--threads") {
        settings.mThreads = std::stoi(next());
      } else if (arg == "--params") {
        // Parameters are appended in command-line order, so values from --params and --set keep
        // the order they were given in.
        for (auto& p : ParseFlameParameters(ReadTextFile(next())))
          settings.mParameters.push_back(p);
      } else if (arg == "--set") {
        for (auto& p : ParseFlameParameters(next()))
          settings.mParameters.push_back(p);
      } else if (arg == "--gradient") {
        settings.mGradient = next();
      } else if (arg == "--color") {
        unsigned char rgb[3];
        ParseBytes(next(), rgb);
        settings.mBasicColor = ColorAuc(rgb[0], rgb[1], rgb[2], 255);
      } else if (arg == "--background") {
        unsigned char rgba[4];
        ParseBytes(next(), rgba);
        settings.mBackground = ColorAuc(rgba[0], rgba[1], rgba[2], rgba[3]);
      } else if (arg == "--release") {
        settings.mReleaseTick = std::stoi(next());
      } else if (arg == "--tiling") {
        settings.mTiling = true;
      } else if (arg == "--preview") {
        settings.mHighQuality = false;
      } else {
        // Any unknown flag ends parsing with the usage text.
        return Usage();
      }
    }
    if (pathFile.empty() || outFile.empty())
      return Usage();

    const FlameRenderResult result = RenderFlameStroke(settings, ReadPointerPath(pathFile));
    WriteImagePng(*result.mpImage, outFile);
    // Pixels per run is the sum of each run's entries divided by the number of runs. With no runs
    // it prints 0 instead of dividing by zero.
    double entries = 0.0;
    for (FlameRenderRun const& run : result.mRuns)
      entries += run.mEntries;
    std::cout << "ticks " << result.mTicks << ", passes " << result.mPasses << ", runs " << result.mRuns.size()
              << ", pixels per run " << (result.mRuns.empty() ? 0.0 : entries / result.mRuns.size())
              << ", fingerprint " << std::hex << ImageFingerprint(*result.mpImage) << std::dec << "\n";
    return 0;
  } catch (std::exception const& e) {
    std::cerr << "brenvik_flame_render: " << e.what() << "\n";
    return 1;
  }
}
