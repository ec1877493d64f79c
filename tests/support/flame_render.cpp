#include "flame_render.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <QColor>
#include <QImage>
#include <QString>

#include "brush_flame.h"
#include "image_one_frame.h"
#include "mouse.h"
#include "palette.h"
#include "svg_writer.h"
#include "viewport.h"

namespace {

std::string Trim(std::string const& s)
{
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos)
    return std::string();
  const auto end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

std::string ReadText(std::string const& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("Cannot read '" + path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

template <typename Set>
Parameter* FindByName(Set& set, std::string const& name)
{
  for (auto& entry : set)
    if (entry.second && entry.second->mName == name)
      return entry.second;
  return nullptr;
}

void FillGradient(Palette& palette, std::string const& kind)
{
  if (kind.empty())
    return;
  if (kind == "ramp") {
    palette.MakeBasicColorRamp();
    return;
  }
  if (kind != "rainbow")
    throw std::runtime_error("Unknown gradient '" + kind + "' (use rainbow or ramp)");
  const int count = static_cast<int>(palette.mGradientColors.size());
  for (int i = 0; i < count; ++i) {
    const QColor c = QColor::fromHsv(i * 360 / count, 255, 255);
    palette.mGradientColors[static_cast<std::size_t>(i)] =
      ColorAuc(static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
               static_cast<unsigned char>(c.blue()), 255);
  }
}

// Sum of the weights the hit buffer holds for its listed pixels.
uint64_t WeightSum(ImageOneFrame const& frame)
{
  const int32_t length = frame.GetLength();
  uint64_t sum = 0;
  if (frame.mMode == 2) {
    std::vector<int32_t> pixels(frame.mpPixels.get() + 1, frame.mpPixels.get() + std::max(1, length));
    std::sort(pixels.begin(), pixels.end());
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    for (int32_t q : pixels)
      sum += frame.mpScene[static_cast<std::size_t>(q)];
  } else {
    for (int32_t i = 1; i < length; ++i)
      sum += frame.mpColors[static_cast<std::size_t>(i) * 4];
  }
  return sum;
}

}  // namespace

std::vector<Coord2d<float>> ParsePointerPath(std::string const& text)
{
  std::vector<Coord2d<float>> path;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#')
      continue;
    std::istringstream fields(trimmed);
    float x = 0.0f;
    float y = 0.0f;
    std::string rest;
    if (!(fields >> x >> y) || (fields >> rest))
      throw std::runtime_error("Pointer path line " + std::to_string(number) + " is not \"x y\": " + trimmed);
    path.emplace_back(x, y);
  }
  return path;
}

std::vector<Coord2d<float>> ReadPointerPath(std::string const& path)
{
  return ParsePointerPath(ReadText(path));
}

std::vector<std::pair<std::string, std::string>> ParseFlameParameters(std::string const& text)
{
  std::vector<std::pair<std::string, std::string>> values;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#')
      continue;
    const auto eq = trimmed.find('=');
    if (eq == std::string::npos || Trim(trimmed.substr(0, eq)).empty())
      throw std::runtime_error("Parameter line " + std::to_string(number) + " is not \"name = value\": " + trimmed);
    values.emplace_back(Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1)));
  }
  return values;
}

void SetFlameParameter(BrushFlame& brush, std::string const& name, std::string const& value)
{
  Parameter* p = FindByName(brush.mParameters, name);
  if (!p)
    p = FindByName(brush.mStrings.mParameters, name);
  if (!p)
    p = FindByName(brush.GetPalette()->mParameters, name);
  if (!p)
    throw std::runtime_error("Unknown parameter '" + name + "'");
  if (!p->ValueFromString(value))
    throw std::runtime_error("Bad value '" + value + "' for " + name);
}

FlameRenderResult RenderFlameStroke(FlameRenderSettings const& settings, std::vector<Coord2d<float>> const& path)
{
  if (path.empty())
    throw std::runtime_error("The pointer path is empty");
  if (settings.mWidth <= 0 || settings.mHeight <= 0)
    throw std::runtime_error("Bad canvas size");

  Viewport viewport;
  viewport.SetCanvasSize(settings.mWidth, settings.mHeight);
  viewport.SetScaleAndOffset(settings.mViewScale, settings.mViewOffset);

  Mouse mouse;
  mouse.pos = path.front();
  mouse.pos_prev = mouse.pos;

  Palette palette;
  palette.mBasicColor = settings.mBasicColor;
  FillGradient(palette, settings.mGradient);

  ImageOneFrame frame(settings.mWidth, settings.mHeight, &palette);
  frame.SetWrapBounds(BoundingBox<int>(0, 0, settings.mWidth - 1, settings.mHeight - 1));
  frame.mTiling = settings.mTiling ? 1 : 0;

  FlameRenderResult result;
  result.mpImage = std::make_unique<Image>(settings.mWidth, settings.mHeight);
  Image& layer = *result.mpImage;
  layer.Fill(settings.mBackground);

  BrushFlame brush(&mouse, &viewport, &palette, nullptr);
  brush.SetImageOneFrame(&frame);
  brush.SetImage(&layer);
  brush.mThreadCount = settings.mThreads;
  brush.mHighQuality = settings.mHighQuality;

  // The follow mode first: switching it loads the mode's saved settings.
  const std::string followName = "StringsParameterIds::MOUSE_FOLLOW_MODE";
  for (auto const& [name, value] : settings.mParameters)
    if (name == followName)
      SetFlameParameter(brush, name, value);
  for (auto const& [name, value] : settings.mParameters)
    if (name != followName)
      SetFlameParameter(brush, name, value);

  int tick = 0;
  brush.mMixImageOneFrame = [&](ImageOneFrame* pFrame, ImageOneFrameMixMode::Enum mode, bool) {
    FlameRenderRun run;
    run.mTick = tick;
    run.mMode = pFrame->mMode;
    run.mIntensity = pFrame->mIntensity;
    run.mEntries = pFrame->GetLength() - 1;
    if (settings.mRecordWeights)
      run.mWeightSum = WeightSum(*pFrame);
    result.mRuns.push_back(run);
    const BoundingBox<int> box = settings.mThreads > 0 ? pFrame->DrawOnImageThreads(&layer, mode, settings.mThreads)
                                                       : pFrame->DrawOnImage(&layer, mode);
    pFrame->SetMode(pFrame->GetMode());
    return box;
  };

  std::unique_ptr<SvgWriter> pSvg;
  if (!settings.mSvgPath.empty()) {
    pSvg = std::make_unique<SvgWriter>(QString::fromStdString(settings.mSvgPath),
                                       BoundingBox<int>(0, 0, settings.mWidth - 1, settings.mHeight - 1));
    brush.mpSvgWriter = pSvg.get();
  }

  const int samples = static_cast<int>(path.size());
  const int releaseTick =
    settings.mReleaseTick >= 0 && settings.mReleaseTick < samples ? settings.mReleaseTick : samples;
  const int lastTick = samples + settings.mMaxFadeTicks;
  for (tick = 0; tick <= lastTick; ++tick) {
    // Input first, as the painting loop runs its events before the brushes.
    const Coord2d<float> pos = tick < samples ? path[static_cast<std::size_t>(tick)] : mouse.pos;
    mouse.pos_prev = mouse.pos;
    mouse.moved = pos != mouse.pos;
    mouse.pos = pos;
    if (tick == 0) {
      mouse.pos_press = pos;
      mouse.button_pressed = 1;
      brush.StartDrawing();
    }
    if (tick == releaseTick) {
      mouse.pos_release = pos;
      mouse.button_pressed = 0;
      brush.FinishDrawing();
    }
    if (tick >= samples && tick > releaseTick && !brush.IsDrawing())
      break;
    palette.Update();
    const bool drawing = brush.IsDrawing();
    brush.Update();
    if (drawing)
      ++result.mPasses;
    ++result.mTicks;
  }
  brush.FinishDrawingImmediately();
  brush.mpSvgWriter = nullptr;
  pSvg.reset();
  return result;
}

void WriteImagePng(Image const& image, std::string const& path)
{
  QImage out(image.GetWidth(), image.GetHeight(), QImage::Format_RGBA8888_Premultiplied);
  if (out.isNull())
    throw std::runtime_error("Not enough memory for the PNG image");
  for (int y = 0; y < image.GetHeight(); ++y)
    std::memcpy(out.scanLine(y), image.GetPixels() + static_cast<std::size_t>(y) * image.GetWidth(),
                static_cast<std::size_t>(image.GetWidth()) * 4);
  if (!out.convertToFormat(QImage::Format_RGBA8888).save(QString::fromStdString(path), "PNG"))
    throw std::runtime_error("Cannot write '" + path + "'");
}

uint64_t ImageFingerprint(Image const& image)
{
  uint64_t h = 1469598103934665603ULL;
  auto const* bytes = reinterpret_cast<unsigned char const*>(image.GetPixels());
  const std::size_t count = static_cast<std::size_t>(image.GetPixelsCount()) * 4;
  for (std::size_t i = 0; i < count; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ULL;
  }
  return h;
}
