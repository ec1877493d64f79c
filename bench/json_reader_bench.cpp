#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QString>

#include "json_reader.h"
#include "leap_motion_controller.h"

// The JSON reader against the toolkit's own parser on the same bytes (it
// should take at most twice its time), and one tracker frame read and acted
// on as the GUI thread does up to 120 times a second (well under 0.5 ms).
namespace
{

QString Vec(double x, double y, double z)
{
  return QStringLiteral("[%1,%2,%3]").arg(x, 0, 'f', 5).arg(y, 0, 'f', 5).arg(z, 0, 'f', 5);
}

// A frame as the tracker's service sends it: two hands, five fingers each,
// with the bone bases and joint positions that make it about 10 KB.
QByteArray TrackerFrame()
{
  QStringList hands;
  QStringList pointables;
  for (int h = 0; h < 2; ++h) {
    const double o = h * 80.0 - 40.0;
    hands << QStringLiteral(R"({"id":%1,"confidence":0.93481,"direction":%2,"palmNormal":%3,"palmPosition":%4,)"
                            R"("stabilizedPalmPosition":%5,"palmVelocity":%6,"sphereCenter":%7,"sphereRadius":84.2311,)"
                            R"("type":"%8","timeVisible":12.5102,"grabStrength":0.0,"pinchStrength":0.12,)"
                            R"("armBasis":[%9,%10,%11],"armWidth":61.2,"elbow":%12,"wrist":%13})")
                 .arg(h + 10)
                 .arg(Vec(0.1, 0.2, -0.97), Vec(0.05, -0.99, 0.01), Vec(o, 210.1, 12.3), Vec(o, 209.8, 12.1),
                      Vec(1.2, -0.3, 4.5), Vec(o, 250.2, -20.3), h ? QStringLiteral("right") : QStringLiteral("left"),
                      Vec(1, 0, 0), Vec(0, 1, 0))
                 .arg(Vec(0, 0, 1), Vec(o, 120.0, 220.0), Vec(o, 200.0, 60.0));
    for (int f = 0; f < 5; ++f) {
      const double x = o + f * 9.7;
      QStringList bases;
      for (int b = 0; b < 4; ++b)
        bases << QStringLiteral("[%1,%2,%3]").arg(Vec(0.99, 0.01, 0.1), Vec(-0.02, 0.98, 0.2), Vec(0.1, -0.2, 0.97));
      pointables << QStringLiteral(R"({"id":%1,"handId":%2,"direction":%3,"stabilizedTipPosition":%4,)"
                                   R"("tipPosition":%5,"tipVelocity":%6,"length":%7,"width":16.52,"tool":false,)"
                                   R"("touchDistance":0.33,"touchZone":"hovering","timeVisible":12.51,"type":%8,)"
                                   R"("extended":true,"bases":[%9],"btipPosition":%10,"carpPosition":%11,)"
                                   R"("dipPosition":%12,"mcpPosition":%13,"pipPosition":%14})")
                        .arg((h + 10) * 10 + f)
                        .arg(h + 10)
                        .arg(Vec(0.02, 0.1, -0.99), Vec(x, 230.0 + f, -30.0 - f), Vec(x, 231.0 + f, -31.0 - f),
                             Vec(10.1, -3.2, 0.4))
                        .arg(48.0 + f)
                        .arg(f)
                        .arg(bases.join(','), Vec(x, 229.0, -36.0), Vec(x, 180.0, 40.0), Vec(x, 225.0, -25.0),
                             Vec(x, 200.0, 10.0), Vec(x, 215.0, -10.0));
    }
  }
  return QStringLiteral(R"({"currentFrameRate":110.23,"id":182736,"timestamp":2736451823,"gestures":[],)"
                        R"("hands":[%1],"interactionBox":{"center":[0,200,0],"size":[235.2,235.2,147.5]},)"
                        R"("pointables":[%2],"r":[[1,0,0],[0,1,0],[0,0,1]],"s":1.0,"t":[0,0,0]})")
      .arg(hands.join(','), pointables.join(','))
      .toUtf8();
}

// About 1 MB: an array of numbers, words and short strings.
QByteArray LargeArray()
{
  QByteArray text = "[";
  for (int i = 0; text.size() < (1 << 20); ++i)
    text += QStringLiteral("%1%2,-%3e2,true,null,\"item %4\"").arg(i ? "," : "").arg(i).arg(i * 0.25).arg(i).toUtf8();
  return text + "]";
}

void RunReader(benchmark::State& state, const QByteArray& bytes)
{
  for (auto _ : state) {
    JsonReader reader;
    if (!reader.Parse(bytes))
      state.SkipWithError("the text did not read");
    benchmark::DoNotOptimize(reader.mResult);
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void RunToolkit(benchmark::State& state, const QByteArray& bytes)
{
  for (auto _ : state) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
      state.SkipWithError("the text did not read");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_JsonReaderFrame(benchmark::State& state) { RunReader(state, TrackerFrame()); }
BENCHMARK(BM_JsonReaderFrame);

void BM_ToolkitJsonFrame(benchmark::State& state) { RunToolkit(state, TrackerFrame()); }
BENCHMARK(BM_ToolkitJsonFrame);

void BM_JsonReaderLargeArray(benchmark::State& state) { RunReader(state, LargeArray()); }
BENCHMARK(BM_JsonReaderLargeArray)->Unit(benchmark::kMillisecond);

void BM_ToolkitJsonLargeArray(benchmark::State& state) { RunToolkit(state, LargeArray()); }
BENCHMARK(BM_ToolkitJsonLargeArray)->Unit(benchmark::kMillisecond);

// The whole of one message on the GUI thread: decoding, reading, the frame
// records and the cursor placement (through the seam, so the pointer stays).
void BM_LeapFrameHandling(benchmark::State& state)
{
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "brenvik_bench";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv); // lives as long as the process
  }
  const QString message = QString::fromUtf8(TrackerFrame());
  // Its connection attempt never completes: nothing runs the event loop.
  LeapMotionController controller(nullptr);
  int moves = 0;
  controller.mMoveCursor = [&moves](QPoint) { ++moves; };
  controller.mCanvasScreenGeometry = [] { return QRect(0, 0, 1920, 1080); };
  for (auto _ : state)
    controller.OnMessage(message);
  if (moves != static_cast<int>(state.iterations()))
    state.SkipWithError("a frame placed no cursor");
  state.counters["bytes"] = message.toUtf8().size();
}
BENCHMARK(BM_LeapFrameHandling)->Unit(benchmark::kMicrosecond);

} // namespace
