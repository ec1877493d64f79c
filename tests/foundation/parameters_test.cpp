/*
 * Tests the id-keyed parameter set, which owns heap-allocated parameters, hands them out by id
 * through plain and typed lookups, and copies, assigns or merges whole sets. Owner wires four
 * parameters to its own member variables. Copies clone each parameter, so the clones share those
 * targets but hold their own values and listener lists. Typed lookups that miss return fresh
 * placeholder parameters instead of null. CountedBool counts destructor calls to show that
 * replacement and destruction delete each parameter exactly once.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "parameters.h"

namespace {

// The ids double as map keys. ABSENT is never added, so lookups under 7 take the missing path.
struct TestParameterIds
{
  enum Enum
  {
    SIZE,
    COUNT,
    VISIBLE,
    MODE,
    NAME,
    ABSENT = 7
  };
};

struct LetterMode
{
  enum Enum
  {
    A,
    B,
    C
  };
};

using TestParameters = Parameters<TestParameterIds::Enum>;

// Counts destructions, to show each parameter is deleted exactly once.
int gDeleted = 0;
// Copies made through Clone are CountedBools too, so their deletions are counted as well.
struct CountedBool : ParameterBool
{
  using ParameterBool::ParameterBool;
  ~CountedBool() override { ++gDeleted; }
  CountedBool* Clone() const override { return new CountedBool(*this); }
};

// An owner with its working variables, as brushes and layers have them.
struct Owner
{
  // The set takes ownership of each new parameter. Each constructor writes its start value into
  // the member, so afterwards mSize is 25, mCount 100, mVisible true and mMode B, whatever the
  // initializers below say.
  Owner()
  {
    mParameters.Add(new ParameterFloat(&mSize, TestParameterIds::SIZE, "TestParameterIds::SIZE", 0,
                                       100, 1, 200, 1, 25.0f));
    mParameters.Add(new ParameterInt(&mCount, TestParameterIds::COUNT, "TestParameterIds::COUNT",
                                     1, 300, 1, 300, 1, 100));
    mParameters.Add(
      new ParameterBool(&mVisible, TestParameterIds::VISIBLE, "TestParameterIds::VISIBLE", true));
    mParameters.Add(new ParameterEnumTarget<LetterMode::Enum>(&mMode, TestParameterIds::MODE,
                                                            "TestParameterIds::MODE", LetterMode::B));
  }
  float mSize = 0;
  int mCount = 0;
  bool mVisible = false;
  LetterMode::Enum mMode = LetterMode::A;
  // Declared after the targets, so it is built after them and destroyed before them.
  TestParameters mParameters;
};

// Iteration yields (id, parameter) pairs in no order the tests rely on, so the ids are sorted
// before comparing.
std::vector<int> Ids(const TestParameters& set)
{
  std::vector<int> ids;
  for (auto const& [id, p] : set)
    ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

} // namespace

// Typed getters return the stored object itself: the same pointer as Get, with the owner's member
// as its target. Get gives null for an id that was never added.
TEST(Parameters, TypedLookupsReturnTheStoredParameters)
{
  Owner owner;
  EXPECT_EQ(owner.mParameters.GetFloat(TestParameterIds::SIZE)->mpTargetVar, &owner.mSize);
  EXPECT_EQ(owner.mParameters.GetInt(TestParameterIds::COUNT)->mpTargetVar, &owner.mCount);
  EXPECT_EQ(owner.mParameters.GetBool(TestParameterIds::VISIBLE)->mpTargetVar, &owner.mVisible);
  ParameterEnum* mode = owner.mParameters.GetEnum(TestParameterIds::MODE);
  EXPECT_EQ(mode->mValue, LetterMode::B);
  EXPECT_TRUE(mode->IsEnum(typeid(LetterMode::Enum)));
  EXPECT_EQ(owner.mParameters.Get(TestParameterIds::SIZE),
            owner.mParameters.GetFloat(TestParameterIds::SIZE));
  EXPECT_EQ(owner.mParameters.Get(TestParameterIds::ABSENT), nullptr);
  EXPECT_EQ(Ids(owner.mParameters), (std::vector<int>{0, 1, 2, 3}));
}

// A typed getter that finds no parameter of its type returns a new placeholder named
// UNKNOWN_SAFETY_<TYPE>::<id>, valued 0 and without listeners. Every call returns a different one.
// None is added to the set, and writing one never reaches the owner's members.
TEST(Parameters, MissingIdsYieldFreshPlaceholdersThatReachNoOwner)
{
  Owner owner;
  TestParameters& set = owner.mParameters;
  struct Case
  {
    const char* name;
    std::function<Parameter*()> lookup;
    int type;
    const char* expectedName;
  };
  const std::vector<Case> cases = {
    {"int", [&] { return set.GetInt(TestParameterIds::ABSENT); }, ParameterType::INT,
     "UNKNOWN_SAFETY_INT::7"},
    {"float", [&] { return set.GetFloat(TestParameterIds::ABSENT); }, ParameterType::FLOAT,
     "UNKNOWN_SAFETY_FLOAT::7"},
    {"bool", [&] { return set.GetBool(TestParameterIds::ABSENT); }, ParameterType::BOOL,
     "UNKNOWN_SAFETY_BOOL::7"},
    {"enum", [&] { return set.GetEnum(TestParameterIds::ABSENT); }, ParameterType::ENUM,
     "UNKNOWN_SAFETY_ENUM::7"},
    // A lookup under the wrong type is as good as a missing id.
    {"float asked as int", [&] { return set.GetInt(TestParameterIds::SIZE); }, ParameterType::INT,
     "UNKNOWN_SAFETY_INT::0"},
    {"int asked as enum", [&] { return set.GetEnum(TestParameterIds::COUNT); },
     ParameterType::ENUM, "UNKNOWN_SAFETY_ENUM::1"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    Parameter* p = c.lookup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mName, c.expectedName);
    EXPECT_EQ(p->mType, c.type);
    EXPECT_EQ(p->ValueToString(), "0");
    EXPECT_TRUE(p->mOnChangeCallbacks.Empty());

    int announced = 0;
    p->mOnChangeCallbacks.Add([&](Parameter*) { ++announced; });
    ASSERT_TRUE(p->ValueFromString("1"));
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(p->UpdateTargetVar());

    // A second lookup does not return the earlier placeholder, which keeps the 1 written to it.
    Parameter* again = c.lookup();
    EXPECT_NE(again, p);
    EXPECT_EQ(again->ValueToString(), "0");
    EXPECT_TRUE(again->mOnChangeCallbacks.Empty());
    // The first one is still valid: callers may keep it.
    EXPECT_EQ(p->ValueToString(), "1");
  }
  EXPECT_EQ(Ids(set), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(owner.mSize, 25.0f);
  EXPECT_EQ(owner.mCount, 100);
  EXPECT_TRUE(owner.mVisible);
  EXPECT_EQ(owner.mMode, LetterMode::B);

  // The float placeholder has 0..1 on both sides, step 1, and a target of its own holding 0.
  ParameterFloat* f = set.GetFloat(TestParameterIds::ABSENT);
  EXPECT_EQ(f->mId, 7);
  EXPECT_EQ(f->mInMin, 0.0f);
  EXPECT_EQ(f->mInMax, 1.0f);
  EXPECT_EQ(f->mOutMin, 0.0f);
  EXPECT_EQ(f->mOutMax, 1.0f);
  EXPECT_EQ(f->mInStep, 1.0f);
  EXPECT_EQ(*f->mpTargetVar, 0.0f);
  // The enum placeholder matches no enum type.
  ParameterEnum* e = set.GetEnum(TestParameterIds::ABSENT);
  EXPECT_FALSE(e->IsEnum(typeid(LetterMode::Enum)));
  EXPECT_FALSE(e->IsEnum(typeid(int)));
}

// An id mapped to null is treated as missing by lookups and skipped by copy construction and by
// SetValuesFrom.
TEST(Parameters, NullEntriesCountAsMissing)
{
  TestParameters set;
  set.mMap[TestParameterIds::SIZE] = nullptr;
  EXPECT_EQ(set.GetFloat(TestParameterIds::SIZE)->mName, "UNKNOWN_SAFETY_FLOAT::0");
  TestParameters copy(set);
  EXPECT_TRUE(copy.mMap.empty());
  TestParameters target;
  target.SetValuesFrom(set);
  EXPECT_TRUE(target.mMap.empty());
}

// Copy construction clones each parameter into a separate object with an equal value that shares
// the owner's target variable.
TEST(Parameters, CopyConstructionClonesWithSharedTargets)
{
  Owner owner;
  TestParameters copy(owner.mParameters);
  EXPECT_EQ(Ids(copy), Ids(owner.mParameters));
  for (auto const& [id, p] : copy) {
    Parameter* source = owner.mParameters.Get(static_cast<TestParameterIds::Enum>(id));
    EXPECT_NE(p, source);
    EXPECT_EQ(p->ValueToString(), source->ValueToString());
    EXPECT_TRUE(p->HasSameValueAs(source));
  }

  ParameterFloat* size = copy.GetFloat(TestParameterIds::SIZE);
  size->mValue = 150.0f;
  EXPECT_EQ(owner.mParameters.GetFloat(TestParameterIds::SIZE)->mValue, 25.0f);
  EXPECT_EQ(owner.mSize, 25.0f);
  // Updating the clone's target changes the owner's member, since the pointer is shared.
  EXPECT_TRUE(size->UpdateTargetVar());
  EXPECT_EQ(owner.mSize, 150.0f) << "clones write the shared target";
}

// Copying announces on each clone any value the source wrote but never announced. The clones carry
// the source's listeners, so this listener hears COUNT once, and only the clone's mValueOnChange
// moves to 7.
TEST(Parameters, CopyAnnouncesWhatTheSourceHadNotAnnouncedThroughCopiedCallbacks)
{
  Owner owner;
  std::vector<std::string> heard;
  for (auto const& [id, p] : owner.mParameters)
    p->mOnChangeCallbacks.Add([&](Parameter* q) { heard.push_back(q->mName); });
  owner.mParameters.GetInt(TestParameterIds::COUNT)->mValue = 7; // written, not announced
  TestParameters copy(owner.mParameters);
  EXPECT_EQ(heard, std::vector<std::string>{"TestParameterIds::COUNT"});
  EXPECT_EQ(copy.GetInt(TestParameterIds::COUNT)->mValueOnChange, 7);
  EXPECT_EQ(owner.mParameters.GetInt(TestParameterIds::COUNT)->mValueOnChange, 100);
}

// Assignment replaces each id present in the source with a clone, deleting the old parameter under
// that id, and keeps the ids only the destination has. The old id 1 is deleted on assignment. At
// scope end the destination deletes three (two clones and its id 2) and the source its two, for 1
// + 2 + 3.
TEST(Parameters, AssignmentReplacesSharedIdsAndKeepsTheRest)
{
  gDeleted = 0;
  bool t0 = false, t1 = false, t2 = false;
  {
    TestParameters source;
    source.Add(new CountedBool(&t0, 0, "Ids::ZERO", true));
    source.Add(new CountedBool(&t1, 1, "Ids::ONE", true));
    TestParameters dest;
    dest.Add(new CountedBool(&t1, 1, "Ids::ONE", false));
    dest.Add(new CountedBool(&t2, 2, "Ids::TWO", false));
    // Kept to show that id 2, absent from the source, survives assignment as the same object.
    Parameter* two = dest.Get(TestParameterIds::VISIBLE);

    dest = source;
    EXPECT_EQ(Ids(dest), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(gDeleted, 1) << "the old parameter under id 1 is deleted";
    EXPECT_NE(dest.Get(TestParameterIds::COUNT), source.Get(TestParameterIds::COUNT));
    EXPECT_EQ(dest.Get(TestParameterIds::VISIBLE), two);
    EXPECT_TRUE(dest.GetBool(TestParameterIds::COUNT)->mValue);
    EXPECT_TRUE(dest.GetBool(TestParameterIds::SIZE)->mValue);

    TestParameters& same = dest;
    dest = same; // assigning a set to itself changes nothing
    EXPECT_EQ(Ids(dest), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dest.Get(TestParameterIds::VISIBLE), two);
    EXPECT_EQ(gDeleted, 1);
  }
  EXPECT_EQ(gDeleted, 1 + 2 + 3) << "each set deletes each of its parameters once";
}

// Add under a taken id deletes the earlier parameter and returns the new one with its own type.
// Adding the stored object again must not delete it, or the set would keep a pointer to a deleted
// object.
TEST(Parameters, AddReplacesAndDeletesAParameterUnderTheSameId)
{
  gDeleted = 0;
  bool t = false;
  {
    TestParameters set;
    set.Add(new CountedBool(&t, 4, "Ids::A", false));
    CountedBool* second = set.Add(new CountedBool(&t, 4, "Ids::B", true));
    EXPECT_EQ(gDeleted, 1);
    EXPECT_EQ(set.Get(TestParameterIds::NAME), second);
    set.Add(second); // the same object again is kept, not deleted
    EXPECT_EQ(gDeleted, 1);
  }
  // The set's destruction deletes the one remaining parameter.
  EXPECT_EQ(gDeleted, 2);
}

// SetValuesFrom calls SetValueFrom on the parameters both sets have, keeping the destination's
// objects and listeners. Ids only in the source are cloned in without listeners, and ids only in
// the destination are left alone.
TEST(Parameters, SetValuesFromTakesValuesAndRangesAndClonesWhatIsMissing)
{
  Owner dest;
  float otherSize = 0;
  std::string otherName;
  TestParameters source;
  source.Add(new ParameterFloat(&otherSize, TestParameterIds::SIZE, "TestParameterIds::SIZE", 0,
                                50, 1, 500, 1, 400.0f));
  source.Add(new ParameterString(&otherName, TestParameterIds::NAME, "TestParameterIds::NAME",
                                 "stroke"));
  // These source listeners must not reach the cloned NAME parameter.
  source.GetFloat(TestParameterIds::SIZE)->mOnChangeCallbacks.Add([](Parameter*) {});
  source.Get(TestParameterIds::NAME)->mOnChangeCallbacks.Add([](Parameter*) {});

  ParameterFloat* size = dest.mParameters.GetFloat(TestParameterIds::SIZE);
  std::vector<float> announced;
  size->mOnChangeCallbacksTyped.Add([&](ParameterFloat* p) { announced.push_back(p->mValue); });

  dest.mParameters.SetValuesFrom(source);

  EXPECT_EQ(dest.mParameters.GetFloat(TestParameterIds::SIZE), size) << "the object stays";
  // The source's range ends differ (in 0..50, out 1..500), so they are adopted together with the
  // value 400, which lies inside them.
  EXPECT_EQ(size->mValue, 400.0f);
  EXPECT_EQ(size->mInMax, 50.0f);
  EXPECT_EQ(size->mOutMax, 500.0f);
  EXPECT_EQ(announced, std::vector<float>{400.0f});
  EXPECT_EQ(dest.mSize, 25.0f) << "the target waits for UpdateTargetVar";

  Parameter* name = dest.mParameters.Get(TestParameterIds::NAME);
  ASSERT_NE(name, nullptr);
  EXPECT_NE(name, source.Get(TestParameterIds::NAME));
  EXPECT_EQ(name->ValueToString(), "stroke");
  EXPECT_TRUE(name->mOnChangeCallbacks.Empty());
  EXPECT_TRUE(dynamic_cast<ParameterString*>(name)->mOnChangeCallbacksTyped.Empty());

  EXPECT_EQ(dest.mParameters.GetInt(TestParameterIds::COUNT)->mValue, 100) << "left alone";
  EXPECT_EQ(Ids(dest.mParameters), (std::vector<int>{0, 1, 2, 3, 4}));
}

// Restoring goes through SetValuesFrom, so the live objects and their listeners stay. Only mValue
// was changed, so the targets never moved, and after the restore no UpdateTargetVar has anything
// to write.
TEST(Parameters, BackupAndRestoreRoundTrip)
{
  // What brushes do with their backups: copy, change the live set, restore.
  Owner owner;
  TestParameters backup(owner.mParameters);
  // The backup keeps no listeners, so restoring from it runs only the live set's own.
  for (auto const& [id, p] : backup)
    p->ClearOnChangeCallbacks();
  owner.mParameters.GetFloat(TestParameterIds::SIZE)->mValue = 180.0f;
  owner.mParameters.GetBool(TestParameterIds::VISIBLE)->mValue = false;
  owner.mParameters.GetEnum(TestParameterIds::MODE)->mValue = LetterMode::C;

  owner.mParameters.SetValuesFrom(backup);
  bool anyChanged = false;
  for (auto const& [id, p] : owner.mParameters) {
    EXPECT_TRUE(p->HasSameValueAs(backup.Get(static_cast<TestParameterIds::Enum>(id)))) << id;
    anyChanged = p->UpdateTargetVar() || anyChanged;
  }
  EXPECT_FALSE(anyChanged);
  EXPECT_EQ(owner.mSize, 25.0f);
  EXPECT_TRUE(owner.mVisible);
  EXPECT_EQ(owner.mMode, LetterMode::B);
}

// Printing a set writes each parameter's debug line followed by a newline. The lines are sorted
// because set order is not fixed. The SIZE line shows val_in as (25-1)/(200-1)*100, about 12.0603.
TEST(Parameters, PrintingWritesOneLinePerParameter)
{
  Owner owner;
  std::ostringstream os;
  os << owner.mParameters;
  std::vector<std::string> lines;
  std::istringstream in(os.str());
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                     "id:0 name:TestParameterIds::SIZE type:FLOAT val_in:12.0603 val_out:25 "
                     "RangeMap:in[0..100]->out[1..200] target_var:25 mValueOnChange:25",
                     "id:1 name:TestParameterIds::COUNT type:INT val_in:100 val_out:100 "
                     "RangeMap:in[1..300]->out[1..300] target_var:100 mValueOnChange:100",
                     "id:2 name:TestParameterIds::VISIBLE type:BOOL val:1 target_var:1",
                     "id:3 name:TestParameterIds::MODE type:ENUM val:1",
                   }));
  EXPECT_EQ(os.str().back(), '\n');
}
