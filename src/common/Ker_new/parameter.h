#pragma once

#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "callbacks.h"

// Typed settings of engine objects. A parameter keeps its value apart from the
// owner's working variable (its target): the value reaches the target only when
// the owner calls UpdateTargetVar on its tick, so a change made between ticks
// takes effect at a defined point of the painting loop.

struct ParameterType
{
  enum Enum
  {
    INT = 0,
    FLOAT = 1,
    BOOL = 2,
    ENUM = 3,
    STRING = 4
  };
};

class Parameter
{
public:
  virtual ~Parameter() = default;

  // A new object of the same class, owned by the caller. It shares the target
  // and carries copies of the callbacks.
  virtual Parameter* Clone() const = 0;
  // Whether the target differs from the value.
  virtual bool Changed() const;
  // Writes the value into the target when they differ; returns whether they did.
  virtual bool UpdateTargetVar();
  // Takes the value of a parameter of the same class; ranges stay our own.
  virtual void CopyValueFrom(const Parameter* other);
  virtual void ClearOnChangeCallbacks();
  // Announces a change to the listeners when the value moved far enough from
  // the value last announced.
  virtual void ProcessOnChange();
  // Measures the next change from the target's current content.
  virtual void ResetOnChange();
  // Takes the value, and for numbers the ranges, of a parameter of the same class.
  virtual void SetValueFrom(const Parameter* other);
  // Compares values as the user sees them.
  virtual bool HasSameValueAs(const Parameter* other) const;
  virtual std::string ValueToString() const;
  // Lenient parse of the text form; false (and nothing changed) when the text
  // does not start with a value of the type.
  virtual bool ValueFromString(const std::string& text);

  int mId;
  int mType;
  std::string mName;
  Callbacks<Parameter*> mOnChangeCallbacks;

protected:
  Parameter(int id, int type, std::string name);
  Parameter(const Parameter&) = default;
  Parameter& operator=(const Parameter&) = default;
};

// One line, without a line end, for diagnostics.
std::ostream& operator<<(std::ostream& os, const Parameter& parameter);
// The same line for a parameter held by pointer; a null one prints nothing.
std::ostream& PrintParameter(std::ostream& os, const Parameter* parameter);

// The value side that every typed parameter shares: the value, the value last
// announced and the listeners that take the concrete class Self. Values are
// taken and compared exactly; number parameters refine that.
template <typename Self, typename T>
class ParameterValue : public Parameter
{
public:
  void CopyValueFrom(const Parameter* other) override;
  void ClearOnChangeCallbacks() override;
  void ProcessOnChange() override;
  void SetValueFrom(const Parameter* other) override;
  bool HasSameValueAs(const Parameter* other) const override;

  T mValue;
  T mValueOnChange;
  Callbacks<Self*> mOnChangeCallbacksTyped;

protected:
  ParameterValue(int id, int type, std::string name, T value);
  ParameterValue(const ParameterValue&) = default;
  ParameterValue& operator=(const ParameterValue&) = default;

  // Sets the value last announced to the value, then runs the untyped and the
  // typed listeners.
  void Announce();
};

// A value bound to a working variable of the same type, written once here and
// afterwards only by UpdateTargetVar.
template <typename Self, typename T>
class ParameterTarget : public ParameterValue<Self, T>
{
public:
  bool Changed() const override;
  bool UpdateTargetVar() override;
  void ResetOnChange() override;

  T* mpTargetVar;

protected:
  ParameterTarget(T* target, int id, int type, std::string name, T value);
  ParameterTarget(const ParameterTarget&) = default;
  ParameterTarget& operator=(const ParameterTarget&) = default;
};

// A number with an input (control) range, an output (engine) range and an
// input step. Self supplies ClampToOutput for its type.
template <typename Self, typename T>
class ParameterNumber : public ParameterTarget<Self, T>
{
public:
  void CopyValueFrom(const Parameter* other) override;
  void ProcessOnChange() override;
  void SetValueFrom(const Parameter* other) override;
  bool HasSameValueAs(const Parameter* other) const override;
  std::string ValueToString() const override;
  bool ValueFromString(const std::string& text) override;

  // Output side to input side and back, each clamped into the range it lands in.
  float ToInput(float value) const;
  float ToOutput(float input) const;

  float mInMin;
  float mInMax;
  float mOutMin;
  float mOutMax;
  float mInStep;

protected:
  ParameterNumber(T* target, int id, int type, std::string name, float inMin, float inMax,
                  float outMin, float outMax, float inStep, T value);
  ParameterNumber(const ParameterNumber&) = default;
  ParameterNumber& operator=(const ParameterNumber&) = default;
};

class ParameterFloat : public ParameterNumber<ParameterFloat, float>
{
public:
  ParameterFloat(float* target, int id, std::string name, float inMin, float inMax, float outMin,
                 float outMax, float inStep, float value);

  ParameterFloat* Clone() const override;

  // A value clamped into the output range.
  float ClampToOutput(float value) const;
};

class ParameterInt : public ParameterNumber<ParameterInt, int>
{
public:
  ParameterInt(int* target, int id, std::string name, float inMin, float inMax, float outMin,
               float outMax, float inStep, int value);

  ParameterInt* Clone() const override;

  // An incoming int clamped into the output range; a range end taken is
  // truncated toward zero.
  int ClampToOutput(int value) const;
};

class ParameterBool : public ParameterTarget<ParameterBool, bool>
{
public:
  ParameterBool(bool* target, int id, std::string name, bool value);

  ParameterBool* Clone() const override;
  std::string ValueToString() const override;
  bool ValueFromString(const std::string& text) override;
};

// An enum value held as an int. The target, of the enum type itself, lives in
// ParameterEnumTarget.
class ParameterEnum : public ParameterValue<ParameterEnum, int>
{
public:
  ParameterEnum* Clone() const override;
  bool Changed() const override;
  bool UpdateTargetVar() override;
  std::string ValueToString() const override;
  // Refuses a number outside 0 .. mValueCount - 1 when the count is known: the
  // engine indexes tables by these values.
  bool ValueFromString(const std::string& text) override;
  // Whether the enum type of the target is the one described.
  virtual bool IsEnum(const std::type_info& type) const;

  // How many values the enum has (0 .. count - 1); 0 when the enum declares none.
  int mValueCount;

protected:
  ParameterEnum(int id, std::string name, int value, int valueCount);
  ParameterEnum(const ParameterEnum&) = default;
  ParameterEnum& operator=(const ParameterEnum&) = default;
};

namespace parameter_detail {

// An enum tells enum parameters how many values it has by declaring, beside
// the enum and in the same namespace,
//   constexpr int ParameterEnumValueCount(Scope::Enum) { return N; }
// which is found by argument-dependent lookup. Enums without it accept any int.
template <typename E, typename = void>
struct EnumValueCount : std::integral_constant<int, 0>
{};

template <typename E>
struct EnumValueCount<E, std::void_t<decltype(ParameterEnumValueCount(std::declval<E>()))>>
  : std::integral_constant<int, ParameterEnumValueCount(E{})>
{};

} // namespace parameter_detail

template <typename E>
class ParameterEnumTarget : public ParameterEnum
{
  static_assert(std::is_enum_v<E>, "ParameterEnumTarget needs an enum type");

public:
  ParameterEnumTarget(E* target, int id, std::string name, E value)
    : ParameterEnum(id, std::move(name), static_cast<int>(value),
                    parameter_detail::EnumValueCount<E>::value)
    , mpTargetVar(target)
  {
    *mpTargetVar = value;
  }

  ParameterEnumTarget* Clone() const override { return new ParameterEnumTarget(*this); }

  bool Changed() const override { return static_cast<int>(*mpTargetVar) != mValue; }

  bool UpdateTargetVar() override
  {
    if (!Changed())
      return false;
    *mpTargetVar = static_cast<E>(mValue);
    return true;
  }

  void ResetOnChange() override { mValueOnChange = static_cast<int>(*mpTargetVar); }

  bool IsEnum(const std::type_info& type) const override { return typeid(E) == type; }

  E* mpTargetVar;
};

class ParameterString : public ParameterTarget<ParameterString, std::string>
{
public:
  ParameterString(std::string* target, int id, std::string name, std::string value);

  ParameterString* Clone() const override;
  std::string ValueToString() const override;
  bool ValueFromString(const std::string& text) override;
};

// The shared members are compiled once, in parameter.cpp.
extern template class ParameterValue<ParameterFloat, float>;
extern template class ParameterTarget<ParameterFloat, float>;
extern template class ParameterNumber<ParameterFloat, float>;
extern template class ParameterValue<ParameterInt, int>;
extern template class ParameterTarget<ParameterInt, int>;
extern template class ParameterNumber<ParameterInt, int>;
extern template class ParameterValue<ParameterBool, bool>;
extern template class ParameterTarget<ParameterBool, bool>;
extern template class ParameterValue<ParameterEnum, int>;
extern template class ParameterValue<ParameterString, std::string>;
extern template class ParameterTarget<ParameterString, std::string>;
