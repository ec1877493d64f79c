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

class ParameterFloat : public Parameter
{
public:
  ParameterFloat(float* target, int id, std::string name, float inMin, float inMax, float outMin,
                 float outMax, float inStep, float value);

  ParameterFloat* Clone() const override;
  bool Changed() const override;
  bool UpdateTargetVar() override;
  void CopyValueFrom(const Parameter* other) override;
  void ClearOnChangeCallbacks() override;
  void ProcessOnChange() override;
  void ResetOnChange() override;
  void SetValueFrom(const Parameter* other) override;
  bool HasSameValueAs(const Parameter* other) const override;
  std::string ValueToString() const override;
  bool ValueFromString(const std::string& text) override;

  // Output side to input side and back, each clamped into the range it lands in.
  float ToInput(float value) const;
  float ToOutput(float input) const;
  // A value clamped into the output range.
  float ClampToOutput(float value) const;

  float* mpTargetVar;
  float mInMin;
  float mInMax;
  float mOutMin;
  float mOutMax;
  float mInStep;
  float mValue;
  float mValueOnChange;
  Callbacks<ParameterFloat*> mOnChangeCallbacksTyped;
};

class ParameterInt : public Parameter
{
public:
  ParameterInt(int* target, int id, std::string name, float inMin, float inMax, float outMin,
               float outMax, float inStep, int value);

  ParameterInt* Clone() const override;
  bool Changed() const override;
  bool UpdateTargetVar() override;
  void CopyValueFrom(const Parameter* other) override;
  void ClearOnChangeCallbacks() override;
  void ProcessOnChange() override;
  void ResetOnChange() override;
  void SetValueFrom(const Parameter* other) override;
  bool HasSameValueAs(const Parameter* other) const override;
  std::string ValueToString() const override;
  bool ValueFromString(const std::string& text) override;

  float ToInput(float value) const;
  float ToOutput(float input) const;
  // An incoming int clamped into the output range; a range end taken is
  // truncated toward zero.
  int ClampToOutput(int value) const;

  int* mpTargetVar;
  float mInMin;
  float mInMax;
  float mOutMin;
  float mOutMax;
  float mInStep;
  int mValue;
  int mValueOnChange;
  Callbacks<ParameterInt*> mOnChangeCallbacksTyped;
};

class ParameterBool : public Parameter
{
public:
  ParameterBool(bool* target, int id, std::string name, bool value);

  ParameterBool* Clone() const override;
  bool Changed() const override;
  bool UpdateTargetVar() override;
  void CopyValueFrom(const Parameter* other) override;
  void ClearOnChangeCallbacks() override;
  void ProcessOnChange() override;
  void ResetOnChange() override;
  void SetValueFrom(const Parameter* other) override;
  bool HasSameValueAs(const Parameter* other) const override;
  std::string ValueToString() const override;
  bool ValueFromString(const std::string& text) override;

  bool* mpTargetVar;
  bool mValue;
  bool mValueOnChange;
  Callbacks<ParameterBool*> mOnChangeCallbacksTyped;
};

// An enum value held as an int. The target, of the enum type itself, lives in
// ParameterEnumTarget.
class ParameterEnum : public Parameter
{
public:
  ParameterEnum* Clone() const override;
  bool Changed() const override;
  bool UpdateTargetVar() override;
  void CopyValueFrom(const Parameter* other) override;
  void ClearOnChangeCallbacks() override;
  void ProcessOnChange() override;
  void SetValueFrom(const Parameter* other) override;
  bool HasSameValueAs(const Parameter* other) const override;
  std::string ValueToString() const override;
  // Refuses a number outside 0 .. mValueCount - 1 when the count is known: the
  // engine indexes tables by these values.
  bool ValueFromString(const std::string& text) override;
  // Whether the enum type of the target is the one described.
  virtual bool IsEnum(const std::type_info& type) const;

  int mValue;
  int mValueOnChange;
  Callbacks<ParameterEnum*> mOnChangeCallbacksTyped;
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

class ParameterString : public Parameter
{
public:
  ParameterString(std::string* target, int id, std::string name, std::string value);

  ParameterString* Clone() const override;
  bool Changed() const override;
  bool UpdateTargetVar() override;
  void CopyValueFrom(const Parameter* other) override;
  void ClearOnChangeCallbacks() override;
  void ProcessOnChange() override;
  void ResetOnChange() override;
  void SetValueFrom(const Parameter* other) override;
  bool HasSameValueAs(const Parameter* other) const override;
  std::string ValueToString() const override;
  bool ValueFromString(const std::string& text) override;

  std::string* mpTargetVar;
  std::string mValue;
  std::string mValueOnChange;
  Callbacks<ParameterString*> mOnChangeCallbacksTyped;
};
