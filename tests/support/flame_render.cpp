/*
 * Renders flame brush strokes without a window. Text readers turn a pointer path file and "name =
 * value" parameter lines into input, and a session owns a viewport, mouse, palette, hit buffer,
 * layer image and brush in one hidden State. The session's mixing hook records each run of the hit
 * buffer before drawing it onto the layer. Press, Tick and Release drive the brush as the painting
 * loop would, and Finish ends the stroke and hands the layer out. RenderFlameStroke runs a whole
 * path through a session, and the last two functions export or fingerprint the resulting image.
 */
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

// Strips spaces, tabs and carriage returns from both ends; an all-blank line gives an empty
// string, which the callers skip.
std::string Trim(std::string const& s)
{
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos)
    return std::string();
  const auto end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

// Linear search of a parameter set by display name; null entries are passed over and the first
// match wins.
template <typename Set>
Parameter* FindByName(Set& set, std::string const& name)
{
  for (auto& entry : set)
    if (entry.second && entry.second->mName == name)
      return entry.second;
  return nullptr;
}

// An empty kind keeps the palette's gradient; any name but the two known ones throws.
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
  // Hues are spread evenly by integer division: with 256 colors, entry 128 gets hue 128 * 360 /
  // 256 = 180.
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
  // Entries start at index 1, so a length of L holds L - 1 of them.
  const int32_t length = frame.GetLength();
  uint64_t sum = 0;
  // In mode 2 the list holds pixel indices that may repeat, so they are sorted and made unique,
  // and each pixel's scene weight is counted once; std::max keeps the range empty when the length
  // is 0.
  if (frame.mMode == 2) {
    std::vector<int32_t> pixels(frame.mpPixels.get() + 1, frame.mpPixels.get() + std::max(1, length));
    std::sort(pixels.begin(), pixels.end());
    pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
    for (int32_t q : pixels)
      sum += frame.mpScene[static_cast<std::size_t>(q)];
  } else {
    // Otherwise the weight is the first of each entry's four color values.
    for (int32_t i = 1; i < length; ++i)
      sum += frame.mpColors[static_cast<std::size_t>(i) * 4];
  }
  return sum;
}

}  // namespace

std::string ReadTextFile(std::string const& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw std::runtime_error("Cannot read '" + path + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<Coord2d<float>> ParsePointerPath(std::string const& text)
{
  std::vector<Coord2d<float>> path;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Lines are counted from 1, blank and comment lines included, so error messages point at the
  // file's own line.
  while (std::getline(lines, line)) {
    ++number;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#')
      continue;
    std::istringstream fields(trimmed);
    float x = 0.0f;
    float y = 0.0f;
    std::string rest;
    // Exactly two numbers are required: a missing or unreadable one, or any third field, throws.
    if (!(fields >> x >> y) || (fields >> rest))
      throw std::runtime_error("Pointer path line " + std::to_string(number) + " is not \"x y\": " + trimmed);
    path.emplace_back(x, y);
  }
  return path;
}

std::vector<Coord2d<float>> ReadPointerPath(std::string const& path)
{
  return ParsePointerPath(ReadTextFile(path));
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
    // Only the first '=' splits the line, so a value may contain more of them; an empty name
    // throws, while an empty value is kept.
    if (eq == std::string::npos || Trim(trimmed.substr(0, eq)).empty())
      throw std::runtime_error("Parameter line " + std::to_string(number) + " is not \"name = value\": " + trimmed);
    values.emplace_back(Trim(trimmed.substr(0, eq)), Trim(trimmed.substr(eq + 1)));
  }
  return values;
}

void SetFlameParameter(BrushFlame& brush, std::string const& name, std::string const& value)
{
  // Brush parameters are searched first, then the string chain's, then the palette's, so a name
  // present in several sets reaches the brush's own.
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

// Members are destroyed in reverse order of declaration: the runs and the SVG writer go before the
// brush, and the brush before the layer and hit buffer it draws on.
struct FlameRenderSession::State
{
  FlameRenderSettings settings;
  Viewport viewport;
  Mouse mouse;
  Palette palette;
  std::unique_ptr<ImageOneFrame> pFrame;
  std::unique_ptr<Image> layer;
  std::unique_ptr<BrushFlame> pBrush;
  std::unique_ptr<SvgWriter> pSvg;
  std::vector<FlameRenderRun> runs;
  int ticks = 0;
  int passes = 0;
};

FlameRenderSession::FlameRenderSession(FlameRenderSettings const& settings, Coord2d<float> start)
  : mpState(std::make_unique<State>())
{
  // The negated test on the scale also rejects NaN.
  if (settings.mWidth <= 0 || settings.mHeight <= 0)
    throw std::runtime_error("Bad canvas size");
  if (!(settings.mViewScale > 0.0f))
    throw std::runtime_error("Bad view scale");
  State& st = *mpState;
  st.settings = settings;
  st.viewport.SetCanvasSize(settings.mWidth, settings.mHeight);
  st.viewport.SetScaleAndOffset(settings.mViewScale, settings.mViewOffset);
  // The chain starts on the pointer: the brush resets it when it is made.
  st.mouse.pos = start;
  st.mouse.pos_prev = start;

  st.palette.mBasicColor = settings.mBasicColor;
  if (settings.mGradientTable.empty())
    FillGradient(st.palette, settings.mGradient);
  else
    st.palette.mGradientColors = settings.mGradientTable;
  st.pFrame = std::make_unique<ImageOneFrame>(settings.mWidth, settings.mHeight, &st.palette);
  st.pFrame->SetWrapBounds(BoundingBox<int>(0, 0, settings.mWidth - 1, settings.mHeight - 1));
  st.pFrame->mTiling = settings.mTiling ? 1 : 0;
  st.layer = std::make_unique<Image>(settings.mWidth, settings.mHeight);
  st.layer->Fill(settings.mBackground);

  st.pBrush = std::make_unique<BrushFlame>(&st.mouse, &st.viewport, &st.palette, nullptr);
  BrushFlame& brush = *st.pBrush;
  brush.SetImageOneFrame(st.pFrame.get());
  brush.SetImage(st.layer.get());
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

  // Replaces the brush's mixing step: one record per call, counting entries without the slot at
  // index 0, and then the draw.
  brush.mMixImageOneFrame = [&st](ImageOneFrame* pFrame, ImageOneFrameMixMode::Enum mode, bool) {
    FlameRenderRun run;
    run.mTick = st.ticks;
    run.mMode = pFrame->mMode;
    run.mIntensity = pFrame->mIntensity;
    run.mEntries = pFrame->GetLength() - 1;
    if (st.settings.mRecordWeights)
      run.mWeightSum = WeightSum(*pFrame);
    st.runs.push_back(run);
    // As DrawOnImage does, with the chosen thread count for "all".
    Image* pLayer = st.layer.get();
    // The thread count is passed to the draw only past 999 entries; a thread count of 0 uses the
    // plain draw.
    const BoundingBox<int> box =
      st.settings.mThreads > 0
        ? pFrame->DrawOnImageThreads(pLayer, mode, pFrame->GetLength() > 999 ? st.settings.mThreads : 1)
        : pFrame->DrawOnImage(pLayer, mode);
    pFrame->SetMode(pFrame->GetMode());
    return box;
  };

  if (!settings.mSvgPath.empty()) {
    st.pSvg = std::make_unique<SvgWriter>(QString::fromStdString(settings.mSvgPath),
                                          BoundingBox<int>(0, 0, settings.mWidth - 1, settings.mHeight - 1));
    brush.mpSvgWriter = st.pSvg.get();
  }
}

FlameRenderSession::~FlameRenderSession()
{
  // Clears the brush's pointer first, since State destroys the writer before the brush.
  if (mpState && mpState->pBrush)
    mpState->pBrush->mpSvgWriter = nullptr;
}

void FlameRenderSession::Press()
{
  State& st = *mpState;
  st.mouse.pos_press = st.mouse.pos;
  st.mouse.button_pressed = 1;
  st.pBrush->StartDrawing();
}

void FlameRenderSession::Release()
{
  State& st = *mpState;
  st.mouse.pos_release = st.mouse.pos;
  st.mouse.button_pressed = 0;
  st.pBrush->FinishDrawing();
}

void FlameRenderSession::Tick(Coord2d<float> pos)
{
  State& st = *mpState;
  // moved is true only when the new position differs, so the Tick without arguments reports a
  // still pointer.
  st.mouse.pos_prev = st.mouse.pos;
  st.mouse.moved = pos != st.mouse.pos;
  st.mouse.pos = pos;
  st.palette.Update();
  // Drawing is sampled before Update, so the tick on which the fade-out ends still counts as a
  // pass.
  const bool drawing = st.pBrush->IsDrawing();
  st.pBrush->Update();
  if (drawing)
    ++st.passes;
  ++st.ticks;
}

void FlameRenderSession::Tick()
{
  Tick(mpState->mouse.pos);
}

bool FlameRenderSession::IsDrawing()
{
  return mpState->pBrush->IsDrawing();
}

int FlameRenderSession::GetTicks() const
{
  return mpState->ticks;
}

int FlameRenderSession::GetPasses() const
{
  return mpState->passes;
}

BrushFlame& FlameRenderSession::GetBrush()
{
  return *mpState->pBrush;
}

Image& FlameRenderSession::GetLayer()
{
  return *mpState->layer;
}

std::vector<FlameRenderRun>& FlameRenderSession::GetRuns()
{
  return mpState->runs;
}

std::unique_ptr<Image> FlameRenderSession::Finish()
{
  State& st = *mpState;
  // Ends any fade-out at once and destroys the SVG writer; the layer is moved out, so GetLayer
  // must not be used afterwards.
  st.pBrush->FinishDrawingImmediately();
  st.pBrush->mpSvgWriter = nullptr;
  st.pSvg.reset();
  return std::move(st.layer);
}

FlameRenderResult RenderFlameStroke(FlameRenderSettings const& settings, std::vector<Coord2d<float>> const& path)
{
  if (path.empty())
    throw std::runtime_error("The pointer path is empty");
  FlameRenderSession session(settings, path.front());

  const int samples = static_cast<int>(path.size());
  // An out-of-range release tick means release after the path: with 5 samples and -1 it becomes 5.
  const int releaseTick =
    settings.mReleaseTick >= 0 && settings.mReleaseTick < samples ? settings.mReleaseTick : samples;
  const int lastTick = samples + std::max(0, settings.mMaxFadeTicks);
  // Tick 0 presses and moves to path[0]. With 5 samples and release at 5, tick 5 releases and
  // still ticks once in place; from tick 6 on, the loop stops as soon as the brush has stopped
  // drawing, or at lastTick.
  for (int tick = 0; tick <= lastTick; ++tick) {
    // Input first, as the painting loop runs its events before the brushes.
    if (tick == 0)
      session.Press();
    if (tick == releaseTick)
      session.Release();
    if (tick >= samples && tick > releaseTick && !session.IsDrawing())
      break;
    if (tick < samples)
      session.Tick(path[static_cast<std::size_t>(tick)]);
    else
      session.Tick();
  }

  FlameRenderResult result;
  result.mTicks = session.GetTicks();
  result.mPasses = session.GetPasses();
  result.mRuns = std::move(session.GetRuns());
  result.mpImage = session.Finish();
  return result;
}

void WriteImagePng(Image const& image, std::string const& path)
{
  // Pixels are copied row by row as premultiplied RGBA, four bytes each, and then converted to
  // straight alpha for the file.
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
  // Every byte of every pixel is XORed in and then multiplied, so the result depends on each
  // byte's value and its position.
  uint64_t h = 1469598103934665603ULL;
  auto const* bytes = reinterpret_cast<unsigned char const*>(image.GetPixels());
  const std::size_t count = static_cast<std::size_t>(image.GetPixelsCount()) * 4;
  for (std::size_t i = 0; i < count; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ULL;
  }
  return h;
}
