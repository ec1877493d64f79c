/*
 * Checks the single-value parameter classes: float, int, bool, enum and string parameters that
 * hold a working value, write an owner's target variable at construction and then only through
 * UpdateTargetVar, and announce changes through a base and a typed listener list. Most tests build
 * a parameter around a local target, attach a Recorder to count announcements and their order,
 * then write mValue directly and call ProcessOnChange, the range mappings, the copy operations or
 * the text conversions. Float and int parameters map between an input range and an output range.
 * The tests check both directions, clamping, downward and empty ranges, and the half-input-step
 * threshold that decides whether a change is announced. The remaining tests cover cloning, the
 * throwing base implementations, refusal messages for mismatched classes, and the one-line debug
 * printout.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "parameter.h"

namespace {

// Plain enum wrapped in a struct; its values are indexed 0..2, and enum parameters store and
// compare those indices in mValue.
struct TestMode
{
  enum Enum
  {
    FIRST,
    SECOND,
    THIRD
  };
};
// Declares the value count for TestMode::Enum. The unnamed argument only selects the overload by
// type. The tests expect ParameterEnumTarget to report this count as mValueCount 3 and to reject
// text values of 3 or more.
constexpr int ParameterEnumValueCount(TestMode::Enum)
{
  return 3;
}

// An enum that declares no value count.
enum class OpenEnum
{
  ZERO,
  ONE
};

// Counts the announcements of both lists and what the listeners saw.
template <typename P>
struct Recorder
{
  // Hooks one listener into each list of the given parameter. The lambdas capture this, so a
  // Recorder must stay at one address and outlive every ProcessOnChange on that parameter. Each
  // test declares it after the parameter and never copies it.
  explicit Recorder(P* parameter)
  {
    // Base-list listener: records 'b' and, through the downcast, notes whether mValueOnChange
    // already equals mValue when it runs. The tests expect it always does, so the stored reference
    // value is updated before any listener is called.
    parameter->mOnChangeCallbacks.Add([this](Parameter* p) {
      ++baseCalls;
      order.push_back('b');
      auto typed = dynamic_cast<P*>(p);
      ASSERT_NE(typed, nullptr);
      seenInSync.push_back(typed->mValueOnChange == typed->mValue);
    });
    // Typed-list listener. The order string "bt" in the tests means the base list is called before
    // the typed list.
    parameter->mOnChangeCallbacksTyped.Add([this](P*) {
      ++typedCalls;
      order.push_back('t');
    });
  }
  int baseCalls = 0;
  int typedCalls = 0;
  std::string order;
  // One entry per base-list call, true when the announced value was already stored as
  // mValueOnChange.
  std::vector<bool> seenInSync;
};

// Field order matches the range arguments of the ParameterFloat constructor, so brace-initialised
// cases read as in-min, in-max, out-min, out-max, input step, start value.
struct FloatSetup
{
  float inMin, inMax, outMin, outMax, inStep, value;
};

// Builds a float parameter with fixed id 1 and a fixed name from a setup; construction writes
// s.value into *target.
std::unique_ptr<ParameterFloat> MakeFloat(float* target, FloatSetup s)
{
  return std::make_unique<ParameterFloat>(target, 1, "Ids::F", s.inMin, s.inMax, s.outMin, s.outMax,
                                          s.inStep, s.value);
}

} // namespace

// Every constructor should store its start value both in the target and in mValueOnChange, so a
// fresh parameter reports no change and has no listeners.
TEST(Parameter, ConstructorsWriteTargetAndStartInSync)
{
  float f = -1.0f;
  int i = -1;
  bool b = false;
  TestMode::Enum e = TestMode::FIRST;
  std::string s = "old";
  ParameterFloat pf(&f, 3, "Ids::F", 0, 100, 0, 1, 1, 7.5f); // not clamped on construction
  ParameterInt pi(&i, 4, "Ids::I", 0, 10, 0, 100, 1, 42);
  ParameterBool pb(&b, 5, "Ids::B", true);
  ParameterEnumTarget<TestMode::Enum> pe(&e, 6, "Ids::E", TestMode::THIRD);
  ParameterString ps(&s, 7, "Ids::S", "new");

  EXPECT_EQ(f, 7.5f);
  EXPECT_EQ(pf.mValueOnChange, 7.5f);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(pi.mValueOnChange, 42);
  EXPECT_TRUE(b);
  EXPECT_TRUE(pb.mValueOnChange);
  EXPECT_EQ(e, TestMode::THIRD);
  // Enum parameters store the index, not the enumerator: THIRD is 2.
  EXPECT_EQ(pe.mValueOnChange, 2);
  EXPECT_EQ(pe.mValueCount, 3);
  EXPECT_EQ(s, "new");
  EXPECT_EQ(ps.mValueOnChange, "new");

  // Each parameter paired with the type code it should carry; the loop checks all five through the
  // base pointer.
  const std::vector<std::pair<Parameter*, int>> types = {{&pi, ParameterType::INT},
                                                         {&pf, ParameterType::FLOAT},
                                                         {&pb, ParameterType::BOOL},
                                                         {&pe, ParameterType::ENUM},
                                                         {&ps, ParameterType::STRING}};
  for (auto const& [p, type] : types) {
    EXPECT_EQ(p->mType, type) << p->mName;
    EXPECT_TRUE(p->mOnChangeCallbacks.Empty());
    EXPECT_FALSE(p->Changed()) << p->mName;
  }
  EXPECT_EQ(pf.mId, 3);
  EXPECT_EQ(pf.mName, "Ids::F");
}

// Float parameters announce only when the value has moved more than half an input step, measured
// in output units, from the last announced value. For input 0..100 over output 0..1 with step 1,
// half a step is 0.5 input units, or 0.5/100*1 = 0.005 output. So 0.504 is 0.004 away and stays
// quiet, while 0.506 is 0.006 away and announces.
TEST(Parameter, FloatAnnouncesOnlyBeyondHalfAnInputStep)
{
  struct Case
  {
    const char* name;
    FloatSetup setup;
    std::vector<float> writes;       // successive direct writes, each followed by ProcessOnChange
    std::vector<int> expectedCalls;  // announcements so far after each write
    std::vector<float> expectedOnChange;
  };
  // A NaN write must not announce and leaves mValueOnChange at 0.5, so the next write of 0.9 (0.4
  // away) still announces.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Downward output 300..0 gives 0.5/100*300 = 1.5, so 91.0 (1.0 away) is quiet and 91.6
  // announces. An empty input range 5..5 falls back to 1e-7, step 0 announces any difference, and
  // a difference exactly at the threshold does not announce. In the accumulation case, 0.503 and
  // 0.504 stay within 0.005 of 0.5, and 0.5071 is only 0.0016 from the newly announced 0.5055.
  const std::vector<Case> cases = {
    {"slider 0..100 over 0..1: threshold 0.005",
     {0, 100, 0, 1, 1, 0.5f},
     {0.504f, 0.506f},
     {0, 1},
     {0.5f, 0.506f}},
    {"small moves accumulate from the last announced value",
     {0, 100, 0, 1, 1, 0.5f},
     {0.503f, 0.504f, 0.5055f, 0.5071f},
     {0, 0, 1, 1},
     {0.5f, 0.5f, 0.5055f, 0.5055f}},
    {"equal to the threshold is not enough",
     {0, 10, 0, 10, 1, 0.0f},
     {0.5f, 0.50001f},
     {0, 1},
     {0.0f, 0.50001f}},
    {"empty input range: 1e-7",
     {5, 5, 0, 1, 1, 0.5f},
     {0.50000005f, 0.5000002f},
     {0, 1},
     {0.5f, 0.5000002f}},
    {"input step 0: any difference",
     {0, 100, 0, 1, 0, 0.5f},
     {0.5000001f},
     {1},
     {0.5000001f}},
    {"downward output range 300..0: threshold 1.5",
     {0, 100, 300, 0, 1, 90.0f},
     {91.0f, 91.6f},
     {0, 1},
     {90.0f, 91.6f}},
    {"downward input range counts its steps the same",
     {100, 0, 0, 1, 1, 0.5f},
     {0.504f, 0.506f},
     {0, 1},
     {0.5f, 0.506f}},
    {"NaN never announces",
     {0, 100, 0, 1, 1, 0.5f},
     {nan, 0.9f},
     {0, 1},
     {0.5f, 0.9f}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    float target = 0;
    auto p = MakeFloat(&target, c.setup);
    // Each case gets a fresh parameter and Recorder, so counts start at zero.
    Recorder<ParameterFloat> rec(p.get());
    for (std::size_t k = 0; k < c.writes.size(); ++k) {
      // Writing mValue directly goes round any setter, so ProcessOnChange alone decides whether to
      // announce.
      p->mValue = c.writes[k];
      p->ProcessOnChange();
      EXPECT_EQ(rec.typedCalls, c.expectedCalls[k]) << "after write " << k;
      // Both lists must fire together: an announcement calls each exactly once.
      EXPECT_EQ(rec.baseCalls, c.expectedCalls[k]) << "after write " << k;
      EXPECT_EQ(p->mValueOnChange, c.expectedOnChange[k]) << "after write " << k;
    }
    for (bool inSync : rec.seenInSync)
      EXPECT_TRUE(inSync);
    // The target keeps the constructor's value throughout, because announcing only moves
    // mValueOnChange.
    EXPECT_EQ(target, c.setup.value) << "announcing never writes the target";
  }
}

// Integer parameters use the same half-input-step rule. For input 0..10 over output 0..100 with
// step 1, the threshold is 0.5/10*100 = 5. A move of 4, or of exactly 5, is quiet, while 6 in
// either direction announces.
TEST(Parameter, IntAnnouncesOnlyBeyondHalfAnInputStep)
{
  struct Case
  {
    float inMin, inMax, outMin, outMax, inStep;
    int from, to;
    bool announces;
  };
  // With 1..300 over 1..300 the threshold is 0.5, so a move of 1 announces, and step 0 announces
  // any difference. The last case spans the whole int range, whose difference does not fit in an
  // int, and it must still announce.
  const std::vector<Case> cases = {
    {0, 10, 0, 100, 1, 50, 54, false}, // threshold 5
    {0, 10, 0, 100, 1, 50, 55, false},
    {0, 10, 0, 100, 1, 50, 56, true},
    {0, 10, 0, 100, 1, 50, 44, true},
    {1, 300, 1, 300, 1, 100, 101, true}, // span below twice the steps: every change
    {0, 10, 0, 100, 0, 50, 51, true},
    {0, 10, 0, 100, 1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), true},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " out " << c.outMin << ".."
                                      << c.outMax);
    int target = 0;
    ParameterInt p(&target, 0, "Ids::I", c.inMin, c.inMax, c.outMin, c.outMax, c.inStep, c.from);
    Recorder<ParameterInt> rec(&p);
    p.mValue = c.to;
    p.ProcessOnChange();
    EXPECT_EQ(rec.baseCalls, c.announces ? 1 : 0);
    EXPECT_EQ(rec.typedCalls, c.announces ? 1 : 0);
    // When announcing, the base list runs first and the typed list second.
    EXPECT_EQ(rec.order, c.announces ? "bt" : "");
    // mValueOnChange moves to the new value only when announced; otherwise it keeps the start
    // value.
    EXPECT_EQ(p.mValueOnChange, c.announces ? c.to : c.from);
  }
}

// Bool, enum and string parameters have no threshold: any difference from the last announced value
// is announced. The second round writes the same values again and must announce nothing.
TEST(Parameter, BoolEnumAndStringAnnounceAnyDifferenceOnce)
{
  bool b = false;
  TestMode::Enum e = TestMode::FIRST;
  std::string s;
  ParameterBool pb(&b, 0, "Ids::B", false);
  ParameterEnumTarget<TestMode::Enum> pe(&e, 1, "Ids::E", TestMode::FIRST);
  ParameterString ps(&s, 2, "Ids::S", "a");
  Recorder<ParameterBool> rb(&pb);
  Recorder<ParameterEnum> re(&pe);
  Recorder<ParameterString> rs(&ps);

  for (int round = 0; round < 2; ++round) {
    pb.mValue = true;
    pe.mValue = TestMode::SECOND;
    ps.mValue = "b";
    pb.ProcessOnChange();
    pe.ProcessOnChange();
    ps.ProcessOnChange();
  }
  EXPECT_EQ(rb.order, "bt");
  EXPECT_EQ(re.order, "bt");
  EXPECT_EQ(rs.order, "bt");
  EXPECT_TRUE(pb.mValueOnChange);
  EXPECT_EQ(pe.mValueOnChange, 1);
  EXPECT_EQ(ps.mValueOnChange, "b");
}

// The typed listener added here holds no callable, so calling it throws std::bad_function_call.
// The checks afterwards show that both lists clear their processing flags even when a listener
// throws.
TEST(Parameter, EmptyListenerThrowsAndClearsProcessingFlags)
{
  float target = 0;
  ParameterFloat p(&target, 0, "Ids::F", 0, 100, 0, 1, 1, 0.0f);
  p.mOnChangeCallbacksTyped.Add(Callbacks<ParameterFloat*>::Function());
  p.mValue = 1.0f;
  EXPECT_THROW(p.ProcessOnChange(), std::bad_function_call);
  EXPECT_FALSE(p.mOnChangeCallbacks.mProcessing);
  EXPECT_FALSE(p.mOnChangeCallbacksTyped.mProcessing);
}

// ToInput maps a value from the output range onto the input range and ToOutput does the reverse;
// both clamp, and both handle downward ranges. With in 0..100 and out 300..0, value 90 gives
// (90-300)/(0-300)*100 = 70, and input 25 gives 25/100*(0-300)+300 = 225.
TEST(Parameter, RangeMappingBothWaysIncludingDownwardRanges)
{
  struct Case
  {
    const char* name;
    FloatSetup setup;
    float value, expectedInput;
    float input, expectedOutput;
  };
  // Clamping on 300..0: the value -5 is held to 0, which is input 100, and input 150 is held to
  // 100, which is output 0. On the downward input 100..0, value 0.25 gives 75, and input 110 lands
  // past the output's 0 end and clamps there. An empty range on either side is expected to give
  // the start of the other range.
  const std::vector<Case> cases = {
    {"plain", {0, 100, 0, 1, 1, 0}, 0.25f, 25.0f, 75.0f, 0.75f},
    {"clamped above and below", {0, 100, 0, 1, 1, 0}, 2.0f, 100.0f, -20.0f, 0.0f},
    {"downward output", {0, 100, 300, 0, 1, 0}, 90.0f, 70.0f, 25.0f, 225.0f},
    {"downward output clamps to its smaller end", {0, 100, 300, 0, 1, 0}, -5.0f, 100.0f, 150.0f,
     0.0f},
    {"downward output clamps to its larger end", {0, 100, 1, 0.002f, 1, 0}, 7.0f, 0.0f, -1.0f, 1.0f},
    {"downward input", {100, 0, 0, 1, 1, 0}, 0.25f, 75.0f, 110.0f, 0.0f},
    {"offset ranges", {1, 300, 1, 300, 1, 0}, 150.0f, 150.0f, 150.0f, 150.0f},
    {"empty output range maps onto the input start", {0, 100, 3, 3, 1, 0}, 3.0f, 0.0f, 40.0f, 3.0f},
    {"empty input range maps onto the output start", {5, 5, 0, 1, 1, 0}, 1.0f, 5.0f, 5.0f, 0.0f},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    float target = 0;
    auto p = MakeFloat(&target, c.setup);
    EXPECT_FLOAT_EQ(p->ToInput(c.value), c.expectedInput);
    EXPECT_FLOAT_EQ(p->ToOutput(c.input), c.expectedOutput);
    int itarget = 0;
    // The int parameter shares the float mapping: its ToInput and ToOutput return the same float
    // results for the same ranges.
    ParameterInt pi(&itarget, 0, "Ids::I", c.setup.inMin, c.setup.inMax, c.setup.outMin,
                    c.setup.outMax, c.setup.inStep, 0);
    EXPECT_FLOAT_EQ(pi.ToInput(c.value), c.expectedInput);
    EXPECT_FLOAT_EQ(pi.ToOutput(c.input), c.expectedOutput);
  }
  // The order of operations is fixed, so results match bit for bit.
  float target = 0;
  // Exact equality pins the formula to (value - outMin) / (outMax - outMin) * (inMax - inMin) +
  // inMin and its mirror; regrouping the arithmetic can change the last bits and fail these
  // checks.
  ParameterFloat p(&target, 0, "Ids::F", 0, 100, 1, 0.002f, 1, 0.2f);
  EXPECT_EQ(p.ToInput(0.2f), (0.2f - 1.0f) / (0.002f - 1.0f) * (100.0f - 0.0f) + 0.0f);
  EXPECT_EQ(p.ToOutput(33.0f), (33.0f - 0.0f) / (100.0f - 0.0f) * (0.002f - 1.0f) + 1.0f);
}

// CopyValueFrom takes only the other parameter's value, clamps it into this parameter's own output
// range and announces it. The ranges, step, name and target stay as they were. Here 500 from
// 0..1000 is held to 300, the larger end of 300..0.
TEST(Parameter, CopyValueFromClampsIntoOwnRangeAndKeepsOwnSettings)
{
  float ft = 0, fo = 0;
  ParameterFloat f(&ft, 1, "Ids::F", 0, 100, 300, 0, 1, 90.0f);
  ParameterFloat fsrc(&fo, 9, "Other::F", 0, 10, 0, 1000, 2, 500.0f);
  Recorder<ParameterFloat> rec(&f);
  f.CopyValueFrom(&fsrc);
  EXPECT_EQ(f.mValue, 300.0f);
  EXPECT_EQ(rec.typedCalls, 1);
  EXPECT_EQ(f.mOutMin, 300.0f);
  EXPECT_EQ(f.mInStep, 1.0f);
  EXPECT_EQ(f.mName, "Ids::F");
  EXPECT_EQ(ft, 90.0f) << "the target waits for UpdateTargetVar";

  // A NaN source is expected to land on the smaller end of 300..0.
  fsrc.mValue = std::numeric_limits<float>::quiet_NaN();
  f.CopyValueFrom(&fsrc);
  EXPECT_EQ(f.mValue, 0.0f) << "a NaN lands on the smaller end";

  struct IntCase
  {
    int incoming, expected;
  };
  // The destination's output range is 0.5..10.5, and the expected results 10 and 0 show its ends
  // acting as 10 and 0 for an integer value. A source value of -1e6 from a wide range clamps the
  // same way.
  for (auto const& c : std::vector<IntCase>{{20, 10}, {-5, 0}, {7, 7}, {-1000000, 0}}) {
    int it = 0, io = 0;
    ParameterInt i(&it, 0, "Ids::I", 0, 10, 0.5f, 10.5f, 1, 5);
    ParameterInt src(&io, 0, "Ids::I", 0, 10, -1e6f, 1e6f, 1, c.incoming);
    i.CopyValueFrom(&src);
    EXPECT_EQ(i.mValue, c.expected) << "incoming " << c.incoming;
  }

  // Bool, enum and string have no range, so their values are copied as they are.
  bool bt = false, bo = false;
  ParameterBool b(&bt, 0, "Ids::B", false), bsrc(&bo, 0, "Ids::B", true);
  b.CopyValueFrom(&bsrc);
  EXPECT_TRUE(b.mValue);

  TestMode::Enum et{}, eo{};
  ParameterEnumTarget<TestMode::Enum> e(&et, 0, "Ids::E", TestMode::FIRST);
  ParameterEnumTarget<TestMode::Enum> esrc(&eo, 0, "Ids::E", TestMode::THIRD);
  e.CopyValueFrom(&esrc);
  EXPECT_EQ(e.mValue, 2);

  std::string st, so;
  ParameterString s(&st, 0, "Ids::S", ""), ssrc(&so, 0, "Ids::S", "text");
  s.CopyValueFrom(&ssrc);
  EXPECT_EQ(s.mValue, "text");
}

// SetValueFrom also takes the source's four range ends and its step, but only when at least one
// end differs; a different step alone is ignored. The value is then clamped into the resulting
// range, so 7 on 0..1 becomes 1, and announced.
TEST(Parameter, SetValueFromTakesRangesOnlyWhenAnEndDiffers)
{
  struct Case
  {
    const char* name;
    FloatSetup dest, source;
    FloatSetup expected; // ranges, step and value after the call
  };
  const std::vector<Case> cases = {
    {"only the step differs: step stays", {0, 100, 0, 1, 1, 0.2f}, {0, 100, 0, 1, 5, 0.7f},
     {0, 100, 0, 1, 1, 0.7f}},
    {"an end differs: all four and the step are taken", {0, 100, 0, 1, 1, 0.2f},
     {0, 50, 0, 2, 5, 1.5f}, {0, 50, 0, 2, 5, 1.5f}},
    {"value clamped into the new range", {0, 100, 0, 1, 1, 0.2f}, {0, 100, 0, 1, 1, 7.0f},
     {0, 100, 0, 1, 1, 1.0f}},
    {"downward range taken", {0, 100, 0, 1, 1, 0.2f}, {0, 100, 300, 0, 1, 90.0f},
     {0, 100, 300, 0, 1, 90.0f}},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    float dt = 0, st = 0;
    auto d = MakeFloat(&dt, c.dest);
    auto s = MakeFloat(&st, c.source);
    Recorder<ParameterFloat> rec(d.get());
    d->SetValueFrom(s.get());
    EXPECT_EQ(d->mInMin, c.expected.inMin);
    EXPECT_EQ(d->mInMax, c.expected.inMax);
    EXPECT_EQ(d->mOutMin, c.expected.outMin);
    EXPECT_EQ(d->mOutMax, c.expected.outMax);
    EXPECT_EQ(d->mInStep, c.expected.inStep);
    EXPECT_EQ(d->mValue, c.expected.value);
    // Each case ends on a value different from the start, so exactly one typed announcement is
    // expected.
    EXPECT_EQ(rec.typedCalls, 1);
  }

  int it = 0, io = 0;
  // The source's range 1..20 differs, so it is adopted along with the value 20, while the target
  // keeps 100 until UpdateTargetVar.
  ParameterInt i(&it, 0, "Ids::I", 1, 300, 1, 300, 1, 100);
  ParameterInt src(&io, 0, "Ids::I", 1, 20, 1, 20, 1, 20);
  i.SetValueFrom(&src);
  EXPECT_EQ(i.mOutMax, 20.0f);
  EXPECT_EQ(i.mValue, 20);
  EXPECT_EQ(it, 100);
}

// HasSameValueAs maps both values to the input side and compares their whole parts. On input
// 0..100 over output 0..1, 0.505 and 0.509 give 50.5 and 50.9, both 50, while 0.512 gives 51.2.
// The value 0.0099 gives 0.99, still 0.
TEST(Parameter, HasSameValueAsComparesTruncatedInputSide)
{
  struct Case
  {
    float a, b;
    bool same;
  };
  for (auto const& c : std::vector<Case>{{0.505f, 0.509f, true},
                                         {0.505f, 0.512f, false},
                                         {0.509f, 0.501f, true},
                                         {2.0f, 5.0f, true}, // both clamp to 100
                                         {0.0f, 0.0099f, true}}) {
    float ta = 0, tb = 0;
    ParameterFloat a(&ta, 0, "Ids::F", 0, 100, 0, 1, 1, c.a);
    ParameterFloat b(&tb, 0, "Ids::F", 0, 100, 0, 1, 1, c.b);
    EXPECT_EQ(a.HasSameValueAs(&b), c.same) << c.a << " vs " << c.b;
  }
  // Each side maps through its own ranges.
  float ta = 0, tb = 0;
  // 0.5 on 0..1 and 5.0 on 0..10 both map to input 50.
  ParameterFloat a(&ta, 0, "Ids::F", 0, 100, 0, 1, 1, 0.5f);
  ParameterFloat b(&tb, 0, "Ids::F", 0, 100, 0, 10, 1, 5.0f);
  EXPECT_TRUE(a.HasSameValueAs(&b));

  int ia = 0, ib = 0;
  // Int 50 and 59 on output 0..100 over input 0..10 are 5.0 and 5.9, both 5; 60 makes 6.
  ParameterInt pa(&ia, 0, "Ids::I", 0, 10, 0, 100, 1, 50);
  ParameterInt pb(&ib, 0, "Ids::I", 0, 10, 0, 100, 1, 59);
  EXPECT_TRUE(pa.HasSameValueAs(&pb));
  pb.mValue = 60;
  EXPECT_FALSE(pa.HasSameValueAs(&pb));

  bool ba = true, bb = true;
  // Bool and string values are compared directly.
  ParameterBool qa(&ba, 0, "Ids::B", true), qb(&bb, 0, "Ids::B", false);
  EXPECT_FALSE(qa.HasSameValueAs(&qb));
  std::string sa, sb;
  ParameterString ra(&sa, 0, "Ids::S", "x"), rb(&sb, 0, "Ids::S", "x");
  EXPECT_TRUE(ra.HasSameValueAs(&rb));
}

// Float text uses six significant digits in the general form, as default std::ostream formatting
// does. It switches to exponent notation for 1234567 and 1e-7 and drops trailing zeros.
TEST(Parameter, ValueToStringForms)
{
  struct Case
  {
    float value;
    const char* text;
  };
  for (auto const& c : std::vector<Case>{{0.9f, "0.9"},
                                         {17.0f, "17"},
                                         {1234567.0f, "1.23457e+06"},
                                         {1e-7f, "1e-07"},
                                         {-0.25f, "-0.25"},
                                         {0.1f, "0.1"},
                                         {123456.0f, "123456"},
                                         {1e20f, "1e+20"}}) {
    float t = 0;
    ParameterFloat p(&t, 0, "Ids::F", 0, 1, -1e30f, 1e30f, 1, c.value);
    EXPECT_EQ(p.ValueToString(), c.text);
  }
  int i = 0;
  bool b = false;
  TestMode::Enum e{};
  std::string s;
  // Int, bool and enum print plain decimal numbers, with bool as 1 or 0 and enum as its index.
  // Strings print unchanged, spaces and separators included.
  EXPECT_EQ(ParameterInt(&i, 0, "I", 0, 1, -500, 500, 1, -42).ValueToString(), "-42");
  EXPECT_EQ(ParameterBool(&b, 0, "B", true).ValueToString(), "1");
  EXPECT_EQ(ParameterBool(&b, 0, "B", false).ValueToString(), "0");
  EXPECT_EQ(ParameterEnumTarget<TestMode::Enum>(&e, 0, "E", TestMode::THIRD).ValueToString(), "2");
  EXPECT_EQ(ParameterString(&s, 0, "S", "a b|c").ValueToString(), "a b|c");
}

// Parsing accepts leading whitespace and one sign and ignores trailing text. Int text stops at a
// decimal point, and results are clamped into range. On failure the value stays and nothing is
// announced.
TEST(Parameter, ValueFromStringIsLenientAndChangesNothingOnFailure)
{
  struct Case
  {
    const char* text;
    bool ok;
    std::string expected; // ValueToString afterwards
  };
  struct Suite
  {
    const char* name;
    std::function<std::unique_ptr<Parameter>()> make; // each starts at its "before" value
    std::vector<Case> cases;
  };
  // Static storage lets the capture-free factory lambdas below refer to these targets. Each
  // factory call rewrites its target with the start value, so one case cannot leak into the next.
  static int it;
  static float ft;
  static bool bt;
  static TestMode::Enum et;
  static OpenEnum ot;
  // Int failures are no digits, two signs, or a number too large for an int such as 99999999999;
  // 2147483647 fits and clamps to 300. Float failures are nan, infinities, 1e39 beyond float
  // range, and a lone "." or "e5". An underflow such as 1e-50 succeeds as 0, and the dangling
  // exponent in "2e" is ignored.
  const std::vector<Suite> suites = {
    {"int 1..300, from 100",
     [] { return std::make_unique<ParameterInt>(&it, 0, "I", 1, 300, 1, 300, 1, 100); },
     {{"12abc", true, "12"},
      {" 7", true, "7"},
      {"\t+8 apples", true, "8"},
      {"500", true, "300"},
      {"-4", true, "1"},
      {"12.9", true, "12"},
      {"abc", false, "100"},
      {"", false, "100"},
      {"   ", false, "100"},
      {"-", false, "100"},
      {"+-3", false, "100"},
      {"99999999999", false, "100"},
      {"2147483647", true, "300"}}},
    {"float 0..1, from 0.5",
     [] { return std::make_unique<ParameterFloat>(&ft, 0, "F", 0, 100, 0, 1, 1, 0.5f); },
     {{"0.25", true, "0.25"},
      {" .75x", true, "0.75"},
      {"1e-2", true, "0.01"},
      {"5E-1junk", true, "0.5"},
      {"3.", true, "1"},
      {"2e", true, "1"},
      {"-0.3", true, "0"},
      {"+0.125", true, "0.125"},
      {"1e-50", true, "0"},
      {"1e-99999999999", true, "0"},
      {"nan", false, "0.5"},
      {"inf", false, "0.5"},
      {"-infinity", false, "0.5"},
      {"1e39", false, "0.5"},
      {"1e99999999999", false, "0.5"},
      {".", false, "0.5"},
      {"e5", false, "0.5"},
      {"", false, "0.5"}}},
    {"bool, from false",
     [] { return std::make_unique<ParameterBool>(&bt, 0, "B", false); },
     {{"1", true, "1"},
      {"0", true, "0"},
      {" 1x", true, "1"},
      {"2", false, "0"},
      {"-1", false, "0"},
      {"true", false, "0"},
      {"", false, "0"}}},
    {"enum with three values, from 1",
     [] {
       // Bool accepts only 0 or 1. The counted enum accepts 0..2 and rejects 3 and negatives,
       // whereas OpenEnum, which declares no count, accepts any integer, negative ones included.
       return std::make_unique<ParameterEnumTarget<TestMode::Enum>>(&et, 0, "E", TestMode::SECOND);
     },
     {{"2", true, "2"},
      {"0x", true, "0"},
      {"3", false, "1"},
      {"57", false, "1"},
      {"-1", false, "1"},
      {"x", false, "1"}}},
    {"enum that declares no count, from 1",
     [] { return std::make_unique<ParameterEnumTarget<OpenEnum>>(&ot, 0, "E", OpenEnum::ONE); },
     {{"57", true, "57"}, {"-3", true, "-3"}, {"x", false, "1"}}},
  };
  for (auto const& suite : suites) {
    SCOPED_TRACE(suite.name);
    for (auto const& c : suite.cases) {
      SCOPED_TRACE(::testing::Message() << "text \"" << c.text << "\"");
      // A fresh parameter per case, with one base listener counting announcements.
      std::unique_ptr<Parameter> p = suite.make();
      int announced = 0;
      p->mOnChangeCallbacks.Add([&](Parameter*) { ++announced; });
      const std::string before = p->ValueToString();
      EXPECT_EQ(p->ValueFromString(c.text), c.ok);
      EXPECT_EQ(p->ValueToString(), c.expected);
      // A successful parse announces once, and only if the printed value changed. Reading back the
      // current value, as "5E-1junk" does for 0.5, announces nothing.
      EXPECT_EQ(announced, c.ok && c.expected != before ? 1 : 0);
      // Changed compares the value with the target written at construction, so it stays false
      // after a failed parse.
      EXPECT_FALSE(p->Changed() && !c.ok) << "a failed parse must not touch the value";
    }
  }

  std::string st;
  ParameterString s(&st, 0, "S", "x");
  // Strings take the text verbatim, including empty text and surrounding spaces.
  EXPECT_TRUE(s.ValueFromString(""));
  EXPECT_EQ(s.mValue, "");
  EXPECT_TRUE(s.ValueFromString(" 12 abc "));
  EXPECT_EQ(s.mValue, " 12 abc ");
}

// A float printed with six significant digits and read back lands within a relative 1e-5 of the
// original and on the same whole input step, so HasSameValueAs holds; 1/3, for example, travels as
// 0.333333.
TEST(Parameter, TextFormsRoundTrip)
{
  float t = 0, u = 0;
  for (float v : {0.3f, 0.123456f, 1.0f / 3.0f, 42.5f, -7.25f}) {
    ParameterFloat a(&t, 0, "F", 0, 100, -100, 100, 1, v);
    ParameterFloat b(&u, 0, "F", 0, 100, -100, 100, 1, 0);
    ASSERT_TRUE(b.ValueFromString(a.ValueToString()));
    EXPECT_NEAR(b.mValue, v, std::fabs(v) * 1e-5f);
    EXPECT_TRUE(a.HasSameValueAs(&b));
  }
}

// Changed compares the stored value with the target. UpdateTargetVar copies the value into the
// target and returns whether that write changed anything, so a second call returns false.
TEST(Parameter, TargetIsWrittenOnlyByUpdateTargetVar)
{
  float ft = 0;
  ParameterFloat f(&ft, 0, "F", 0, 100, 0, 1, 1, 0.5f);
  f.mValue = 0.75f; // written without ProcessOnChange: nobody told, but it still arrives
  EXPECT_EQ(ft, 0.5f);
  EXPECT_TRUE(f.Changed());
  EXPECT_TRUE(f.UpdateTargetVar());
  EXPECT_EQ(ft, 0.75f);
  EXPECT_FALSE(f.Changed());
  EXPECT_FALSE(f.UpdateTargetVar());

  // A NaN in the target never equals the stored value, so it counts as changed and is overwritten.
  ft = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(f.Changed()) << "a NaN target differs";
  EXPECT_TRUE(f.UpdateTargetVar());
  EXPECT_EQ(ft, 0.75f);

  TestMode::Enum et{};
  ParameterEnumTarget<TestMode::Enum> e(&et, 0, "E", TestMode::FIRST);
  // ValueFromString changes only the stored value; the enum target moves to THIRD only on
  // UpdateTargetVar.
  ASSERT_TRUE(e.ValueFromString("2"));
  EXPECT_EQ(et, TestMode::FIRST);
  EXPECT_TRUE(e.UpdateTargetVar());
  EXPECT_EQ(et, TestMode::THIRD);

  int it = 0;
  bool bt = false;
  std::string st;
  ParameterInt i(&it, 0, "I", 0, 10, 0, 10, 1, 1);
  ParameterBool b(&bt, 0, "B", false);
  ParameterString s(&st, 0, "S", "a");
  i.mValue = 3;
  b.mValue = true;
  s.mValue = "b";
  // The && chain short-circuits, so each later write happens only if the earlier one reports true;
  // all three must.
  EXPECT_TRUE(i.UpdateTargetVar() && b.UpdateTargetVar() && s.UpdateTargetVar());
  EXPECT_EQ(it, 3);
  EXPECT_TRUE(bt);
  EXPECT_EQ(st, "b");
}

// ResetOnChange sets the announcement reference from the target's current value, not from mValue,
// and calls no listener.
TEST(Parameter, ResetOnChangeMeasuresFromTheTarget)
{
  float ft = 0;
  ParameterFloat f(&ft, 0, "F", 0, 100, 0, 1, 1, 0.5f);
  Recorder<ParameterFloat> rec(&f);
  ft = 0.9f; // the owner wrote its working variable itself
  f.ResetOnChange();
  EXPECT_EQ(f.mValueOnChange, 0.9f);
  EXPECT_EQ(rec.baseCalls, 0);
  // 0.903 is 0.003 from the reset reference 0.9, under the 0.005 threshold, while 0.5 is 0.4 away
  // and announces.
  f.mValue = 0.903f;
  f.ProcessOnChange();
  EXPECT_EQ(rec.baseCalls, 0) << "0.003 from the target's value is below the threshold";
  f.mValue = 0.5f;
  f.ProcessOnChange();
  EXPECT_EQ(rec.baseCalls, 1);

  TestMode::Enum et{};
  ParameterEnumTarget<TestMode::Enum> e(&et, 0, "E", TestMode::FIRST);
  et = TestMode::SECOND;
  e.ResetOnChange();
  // The enum reads SECOND back from its target as index 1.
  EXPECT_EQ(e.mValueOnChange, 1);
}

// Clone copies id, type, name, ranges, step, both stored values and both listener lists, and
// points at the same target variable.
TEST(Parameter, CloneCopiesEverythingAndSharesTheTarget)
{
  float ft = 0;
  ParameterFloat f(&ft, 4, "Ids::F", 0, 100, 300, 0, 2, 90.0f);
  int calls = 0;
  f.mOnChangeCallbacks.Add([&](Parameter*) { ++calls; });
  f.mOnChangeCallbacksTyped.Add([&](ParameterFloat*) { ++calls; });
  f.mValue = 10.0f; // not yet announced
  std::unique_ptr<ParameterFloat> c(f.Clone());
  EXPECT_NE(c.get(), &f);
  EXPECT_EQ(c->mId, 4);
  EXPECT_EQ(c->mType, ParameterType::FLOAT);
  EXPECT_EQ(c->mName, "Ids::F");
  EXPECT_EQ(c->mpTargetVar, &ft);
  EXPECT_EQ(c->mOutMin, 300.0f);
  EXPECT_EQ(c->mInStep, 2.0f);
  EXPECT_EQ(c->mValue, 10.0f);
  EXPECT_EQ(c->mValueOnChange, 90.0f);
  // Announcing on the clone runs the copied listeners, which still count into the same calls
  // variable, and moves only the clone's mValueOnChange.
  c->ProcessOnChange();
  EXPECT_EQ(calls, 2) << "the clone carries copies of both lists";
  EXPECT_EQ(f.mValueOnChange, 90.0f) << "the source is untouched";
  // Clearing the clone's lists leaves the source's listener in place.
  c->ClearOnChangeCallbacks();
  EXPECT_TRUE(c->mOnChangeCallbacks.Empty());
  EXPECT_TRUE(c->mOnChangeCallbacksTyped.Empty());
  EXPECT_EQ(f.mOnChangeCallbacks.Size(), 1u);

  TestMode::Enum et{};
  ParameterEnumTarget<TestMode::Enum> e(&et, 2, "Ids::E", TestMode::SECOND);
  // Cloning through a base reference must still produce the full enum target type, with its target
  // and count.
  std::unique_ptr<Parameter> ec(static_cast<Parameter&>(e).Clone());
  auto typed = dynamic_cast<ParameterEnumTarget<TestMode::Enum>*>(ec.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->mpTargetVar, &et);
  EXPECT_EQ(typed->mValue, 1);
  EXPECT_EQ(typed->mValueCount, 3);
  // IsEnum matches only the exact enum type the parameter was made for.
  EXPECT_TRUE(typed->IsEnum(typeid(TestMode::Enum)));
  EXPECT_FALSE(typed->IsEnum(typeid(OpenEnum)));
  EXPECT_FALSE(typed->IsEnum(typeid(int)));
}

// The base classes implement only the announcement plumbing. Each value operation left to
// subclasses throws std::runtime_error with a fixed message naming the class and method.
TEST(Parameter, IncompleteClassesThrowTheirMessages)
{
  struct Bare : Parameter
  {
    Bare() : Parameter(0, 99, "Bare") {}
    // Only Clone is overridden; every other virtual call below reaches the base implementation.
    Parameter* Clone() const override { return nullptr; }
  };
  // BareEnum overrides nothing, so its calls reach ParameterEnum, or Parameter where ParameterEnum
  // adds no version, as the ResetOnChange case shows.
  struct BareEnum : ParameterEnum
  {
    BareEnum() : ParameterEnum(0, "BareEnum", 0, 0) {}
  };
  Bare p;
  BareEnum e;
  struct Case
  {
    std::function<void()> call;
    const char* message;
  };
  const std::vector<Case> cases = {
    {[&] { p.Changed(); }, "Parameter::Changed() should be overriden by a derived class!"},
    {[&] { p.UpdateTargetVar(); },
     "Parameter::UpdateTargetVar() should be overriden by a derived class!"},
    {[&] { p.CopyValueFrom(&p); },
     "Parameter::CopyValueFrom() should be overriden by a derived class!"},
    {[&] { p.ResetOnChange(); },
     "Parameter::ResetOnChange() should be overriden by a derived class!"},
    {[&] { p.SetValueFrom(&p); },
     "Parameter::SetValueFrom() should be overriden by a derived class!"},
    {[&] { p.HasSameValueAs(&p); },
     "Parameter::HasSameValueAs() should be overriden by a derived class!"},
    {[&] { p.ValueToString(); },
     "Parameter::ValueToString() should be overriden by a derived class!"},
    {[&] { p.ValueFromString("1"); },
     "Parameter::ValueFromString() should be overriden by a derived class!"},
    {[&] { std::unique_ptr<Parameter>(e.Clone()); },
     "ParameterEnum::Clone() should be overriden by a derived class!"},
    {[&] { e.Changed(); }, "ParameterEnum::Changed() should be overriden by a derived class!"},
    {[&] { e.UpdateTargetVar(); },
     "ParameterEnum::UpdateTargetVar() should be overriden by a derived class!"},
    {[&] { e.IsEnum(typeid(int)); },
     "ParameterEnum::IsEnum(e) should be overriden by a derived class!"},
    {[&] { e.ResetOnChange(); },
     "Parameter::ResetOnChange() should be overriden by a derived class!"},
  };
  // A missing throw is recorded as a failure, and a wrong message fails the string comparison.
  for (auto const& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no exception, expected: " << c.message;
    } catch (std::runtime_error const& ex) {
      EXPECT_STREQ(ex.what(), c.message);
    }
  }
  // What the base does implement.
  int calls = 0;
  // The listener receives the announcing parameter itself.
  p.mOnChangeCallbacks.Add([&](Parameter* q) {
    EXPECT_EQ(q, &p);
    ++calls;
  });
  p.ProcessOnChange();
  p.ProcessOnChange();
  EXPECT_EQ(calls, 2) << "the base announces unconditionally";
  p.ClearOnChangeCallbacks();
  EXPECT_TRUE(p.mOnChangeCallbacks.Empty());
  // The enum base's own operations work without a target.
  e.mValue = 2;
  EXPECT_EQ(e.ValueToString(), "2");
  EXPECT_TRUE(e.ValueFromString("5"));
}

// Copy, set and compare refuse a parameter of another class, or a null pointer, by throwing
// runtime_error, and leave both values as they were.
TEST(Parameter, PairingWithAnotherClassIsRefused)
{
  float ft = 0;
  int it = 0;
  ParameterFloat f(&ft, 0, "F", 0, 100, 0, 1, 1, 0.5f);
  ParameterInt i(&it, 0, "I", 0, 100, 0, 100, 1, 5);
  EXPECT_THROW(f.CopyValueFrom(&i), std::runtime_error);
  EXPECT_THROW(f.SetValueFrom(&i), std::runtime_error);
  EXPECT_THROW(f.HasSameValueAs(&i), std::runtime_error);
  EXPECT_THROW(i.SetValueFrom(nullptr), std::runtime_error);
  EXPECT_EQ(f.mValue, 0.5f);
  EXPECT_EQ(i.mValue, 5);
}

// The refusal names the class and the operation, for every class.
TEST(Parameter, RefusalMessagesNameClassAndOperation)
{
  float ft = 0;
  int it = 0;
  bool bt = false;
  TestMode::Enum et{};
  std::string st;
  ParameterFloat f(&ft, 0, "F", 0, 100, 0, 1, 1, 0.5f);
  ParameterInt i(&it, 0, "I", 0, 100, 0, 100, 1, 5);
  ParameterBool b(&bt, 0, "B", true);
  ParameterEnumTarget<TestMode::Enum> e(&et, 0, "E", TestMode::SECOND);
  ParameterString s(&st, 0, "S", "text");
  const std::vector<std::pair<Parameter*, const char*>> classes = {
    {&f, "ParameterFloat"}, {&i, "ParameterInt"}, {&b, "ParameterBool"},
    {&e, "ParameterEnum"},  {&s, "ParameterString"},
  };
  for (auto const& entry : classes) {
    Parameter* p = entry.first;
    const char* name = entry.second;
    // The partner is always of another class: the int for the float, the float for every other
    // one.
    Parameter* other = p == &f ? static_cast<Parameter*>(&i) : &f;
    const std::vector<std::pair<std::function<void()>, std::string>> calls = {
      {[&] { p->CopyValueFrom(other); }, "CopyValueFrom"},
      {[&] { p->SetValueFrom(other); }, "SetValueFrom"},
      {[&] { p->HasSameValueAs(other); }, "HasSameValueAs"},
    };
    for (auto const& [call, operation] : calls) {
      try {
        call();
        ADD_FAILURE() << name << "::" << operation << " took another class";
      } catch (std::runtime_error const& ex) {
        // The expected message is "<class>::<operation>(): the other parameter is of another type
        // or missing"; ParameterEnumTarget reports itself as ParameterEnum.
        EXPECT_EQ(std::string(ex.what()), std::string(name) + "::" + operation +
                                            "(): the other parameter is of another type or missing");
      }
    }
  }
}

// operator<< and PrintParameter write one line whose fields depend on the type. Float and int show
// the input-side value, the output value, both ranges, the target and the last announced value.
// Bool and string show value and target, and enum shows only its index.
TEST(Parameter, DebugLines)
{
  float ft = 0;
  int it = 0;
  bool bt = false;
  TestMode::Enum et{};
  std::string st;
  // mValue 30 on 300..0 is input (30-300)/(0-300)*100 = 90, while the target and mValueOnChange
  // keep the constructor's 90.
  ParameterFloat f(&ft, 3, "StringsParameterIds::DIST_Z", 0, 100, 300, 0, 1, 90.0f);
  f.mValue = 30.0f;
  // 45 on output 0..100 is input 4.5, which the expected line shows as 5.
  ParameterInt i(&it, 1, "StringsParameterIds::PART_NUM", 0, 10, 0, 100, 1, 45);
  ParameterBool b(&bt, 0, "Ids::B", true);
  b.mValue = false;
  ParameterEnumTarget<TestMode::Enum> e(&et, 9, "Ids::E", TestMode::THIRD);
  ParameterString s(&st, 7, "Ids::S", "old");
  s.mValue = "new";
  struct Case
  {
    const Parameter* p;
    const char* line;
  };
  const std::vector<Case> cases = {
    {&f, "id:3 name:StringsParameterIds::DIST_Z type:FLOAT val_in:90 val_out:30 "
         "RangeMap:in[0..100]->out[300..0] target_var:90 mValueOnChange:90"},
    {&i, "id:1 name:StringsParameterIds::PART_NUM type:INT val_in:5 val_out:45 "
         "RangeMap:in[0..10]->out[0..100] target_var:45 mValueOnChange:45"},
    {&b, "id:0 name:Ids::B type:BOOL val:0 target_var:1"},
    {&e, "id:9 name:Ids::E type:ENUM val:2"},
    {&s, "id:7 name:Ids::S type:STRING val:new target_var:old"},
  };
  for (auto const& c : cases) {
    std::ostringstream os;
    os << *c.p;
    EXPECT_EQ(os.str(), c.line);
    std::ostringstream viaPointer;
    // PrintParameter returns the stream it was given, so calls can be chained.
    EXPECT_EQ(&PrintParameter(viaPointer, c.p), &viaPointer);
    EXPECT_EQ(viaPointer.str(), c.line);
  }
  std::ostringstream none;
  // A null parameter prints nothing, and the stream stays usable for the chained text.
  PrintParameter(none, nullptr) << "|";
  EXPECT_EQ(none.str(), "|");
  // A type code outside the known ones prints nothing.
  f.mType = 42;
  std::ostringstream os;
  os << f;
  EXPECT_EQ(os.str(), "");
}
