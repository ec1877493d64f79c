#include "parameter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace {

// Clamps between the smaller and the larger end, whichever is given first.
// A NaN lands on the smaller end, so no setter can store one.
float ClampBetween(float value, float a, float b)
{
  const float lo = a < b ? a : b;
  const float hi = a < b ? b : a;
  if (!(value >= lo))
    return lo;
  if (value > hi)
    return hi;
  return value;
}

// (v - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin, clamped into
// the target range. An empty source range maps everything onto toMin.
float MapRange(float value, float fromMin, float fromMax, float toMin, float toMax)
{
  const float fromSpan = fromMax - fromMin;
  if (fromSpan == 0.0f)
    return ClampBetween(toMin, toMin, toMax);
  const float mapped = (value - fromMin) / fromSpan * (toMax - toMin) + toMin;
  return ClampBetween(mapped, toMin, toMax);
}

// Half of the output distance covered by one input step: smaller moves are not
// worth telling the controls about. The quotient of the spans goes through
// double precision and the result back to float, so thresholds stay the same
// on every platform.
float ChangeThreshold(float inMin, float inMax, float outMin, float outMax, float inStep)
{
  if (inMax == inMin)
    return 1e-7f;
  const float steps = (inMax - inMin) / inStep;
  // A downward input range counts its steps just the same.
  return static_cast<float>(static_cast<double>(std::fabs(outMax - outMin)) /
                            std::fabs(static_cast<double>(steps)) * 0.5);
}

// Float to int by truncation toward zero, saturating instead of overflowing.
int TruncateToInt(float value)
{
  if (std::isnan(value))
    return 0;
  if (value <= static_cast<float>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  // 2^31 as a float; everything below it fits.
  if (value >= 2147483648.0f)
    return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// The longest prefix of text (after leading white space) that is a decimal
// integer with optional sign. False when there is none or it does not fit.
bool ParseIntPrefix(const std::string& text, int* out)
{
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && IsBlank(*p))
    ++p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-'))
    ++p;
  if (p == end || !IsDigit(*p))
    return false;
  const char* digits = p;
  while (p < end && IsDigit(*p))
    ++p;
  // Parsed as a wider magnitude so that the most negative int is accepted.
  std::int64_t magnitude = 0;
  const std::from_chars_result r = std::from_chars(digits, p, magnitude);
  if (r.ec != std::errc())
    return false;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return false;
  *out = static_cast<int>(value);
  return true;
}

// The longest prefix of text (after leading white space) that is a decimal
// floating number: optional sign, digits with an optional fraction, optional
// exponent. Words such as "nan" or "inf" are not numbers here. False when there
// is none or it is too large for a float; a number too small for a float reads
// as the nearest float (zero or a subnormal).
bool ParseFloatPrefix(const std::string& text, float* out)
{
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && IsBlank(*p))
    ++p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-'))
    ++p;
  const char* start = p;
  const char* intBegin = p;
  while (p < end && IsDigit(*p))
    ++p;
  const char* intEnd = p;
  const char* fracBegin = p;
  const char* fracEnd = p;
  if (p < end && *p == '.') {
    fracBegin = ++p;
    while (p < end && IsDigit(*p))
      ++p;
    fracEnd = p;
  }
  if (intBegin == intEnd && fracBegin == fracEnd)
    return false;
  long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool expNegative = false;
    if (q < end && (*q == '+' || *q == '-'))
      expNegative = *q++ == '-';
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q)) {
        if (exponent < 100000)
          exponent = exponent * 10 + (*q - '0');
        ++q;
      }
      if (expNegative)
        exponent = -exponent;
      p = q;
    }
  }
  float value = 0.0f;
  const std::from_chars_result r = std::from_chars(start, p, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range either way: find the decimal magnitude of the first
    // significant digit to tell an overflow from an underflow.
    long magnitude = 0;
    const char* d = intBegin;
    while (d < intEnd && *d == '0')
      ++d;
    if (d < intEnd) {
      magnitude = static_cast<long>(intEnd - d) - 1;
    } else {
      d = fracBegin;
      while (d < fracEnd && *d == '0')
        ++d;
      magnitude = -static_cast<long>(d - fracBegin) - 1;
    }
    if (magnitude + exponent >= 0)
      return false;
    double small = 0.0;
    if (std::from_chars(start, p, small, std::chars_format::general).ec != std::errc())
      small = 0.0;
    value = static_cast<float>(small);
  } else if (r.ec != std::errc() || r.ptr != p) {
    return false;
  }
  *out = negative ? -value : value;
  return true;
}

std::string FloatToText(float value)
{
  // General notation, six significant digits, the point as separator whatever
  // the process locale says, as 0.9, 17, 1.23457e+06, 1e-07.
  char buffer[64];
  const std::to_chars_result r =
    std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
  return std::string(buffer, r.ptr);
}

template <typename T>
const T* SameClass(const Parameter* other, const char* operation)
{
  const T* typed = dynamic_cast<const T*>(other);
  if (typed == nullptr)
    throw std::runtime_error(std::string(operation) +
                             ": the other parameter is of another type or missing");
  return typed;
}

template <typename Typed>
void Announce(Parameter* base, Typed* typed)
{
  typed->mValueOnChange = typed->mValue;
  base->mOnChangeCallbacks.Process(base);
  typed->mOnChangeCallbacksTyped.Process(typed);
}

} // namespace

// ---------------------------------------------------------------------------
// Parameter

Parameter::Parameter(int id, int type, std::string name)
  : mId(id)
  , mType(type)
  , mName(std::move(name))
{}

bool Parameter::Changed() const
{
  throw std::runtime_error("Parameter::Changed() should be overriden by a derived class!");
}

bool Parameter::UpdateTargetVar()
{
  throw std::runtime_error("Parameter::UpdateTargetVar() should be overriden by a derived class!");
}

void Parameter::CopyValueFrom(const Parameter*)
{
  throw std::runtime_error("Parameter::CopyValueFrom() should be overriden by a derived class!");
}

void Parameter::ClearOnChangeCallbacks()
{
  mOnChangeCallbacks.Clear();
}

void Parameter::ProcessOnChange()
{
  mOnChangeCallbacks.Process(this);
}

void Parameter::ResetOnChange()
{
  throw std::runtime_error("Parameter::ResetOnChange() should be overriden by a derived class!");
}

void Parameter::SetValueFrom(const Parameter*)
{
  throw std::runtime_error("Parameter::SetValueFrom() should be overriden by a derived class!");
}

bool Parameter::HasSameValueAs(const Parameter*) const
{
  throw std::runtime_error("Parameter::HasSameValueAs() should be overriden by a derived class!");
}

std::string Parameter::ValueToString() const
{
  throw std::runtime_error("Parameter::ValueToString() should be overriden by a derived class!");
}

bool Parameter::ValueFromString(const std::string&)
{
  throw std::runtime_error("Parameter::ValueFromString() should be overriden by a derived class!");
}

std::ostream& operator<<(std::ostream& os, const Parameter& parameter)
{
  const char* word = nullptr;
  switch (parameter.mType) {
    case ParameterType::INT: word = "INT"; break;
    case ParameterType::FLOAT: word = "FLOAT"; break;
    case ParameterType::BOOL: word = "BOOL"; break;
    case ParameterType::ENUM: word = "ENUM"; break;
    case ParameterType::STRING: word = "STRING"; break;
    default: return os;
  }
  os << "id:" << parameter.mId << " name:" << parameter.mName << " type:" << word;
  if (auto f = dynamic_cast<const ParameterFloat*>(&parameter);
      f && parameter.mType == ParameterType::FLOAT) {
    os << " val_in:" << f->ToInput(f->mValue) << " val_out:" << f->mValue << " RangeMap:"
       << "in[" << f->mInMin << ".." << f->mInMax << "]->out[" << f->mOutMin << ".." << f->mOutMax
       << "]"
       << " target_var:" << *f->mpTargetVar << " mValueOnChange:" << f->mValueOnChange;
  } else if (auto i = dynamic_cast<const ParameterInt*>(&parameter);
             i && parameter.mType == ParameterType::INT) {
    os << " val_in:" << std::lround(i->ToInput(static_cast<float>(i->mValue)))
       << " val_out:" << i->mValue << " RangeMap:"
       << "in[" << i->mInMin << ".." << i->mInMax << "]->out[" << i->mOutMin << ".." << i->mOutMax
       << "]"
       << " target_var:" << *i->mpTargetVar << " mValueOnChange:" << i->mValueOnChange;
  } else if (auto b = dynamic_cast<const ParameterBool*>(&parameter);
             b && parameter.mType == ParameterType::BOOL) {
    os << " val:" << (b->mValue ? 1 : 0) << " target_var:" << (*b->mpTargetVar ? 1 : 0);
  } else if (auto e = dynamic_cast<const ParameterEnum*>(&parameter);
             e && parameter.mType == ParameterType::ENUM) {
    os << " val:" << e->mValue;
  } else if (auto s = dynamic_cast<const ParameterString*>(&parameter);
             s && parameter.mType == ParameterType::STRING) {
    os << " val:" << s->mValue << " target_var:" << *s->mpTargetVar;
  }
  return os;
}

// ---------------------------------------------------------------------------
// ParameterFloat

ParameterFloat::ParameterFloat(float* target, int id, std::string name, float inMin, float inMax,
                               float outMin, float outMax, float inStep, float value)
  : Parameter(id, ParameterType::FLOAT, std::move(name))
  , mpTargetVar(target)
  , mInMin(inMin)
  , mInMax(inMax)
  , mOutMin(outMin)
  , mOutMax(outMax)
  , mInStep(inStep)
  , mValue(value)
  , mValueOnChange(value)
{
  *mpTargetVar = value;
}

ParameterFloat* ParameterFloat::Clone() const
{
  return new ParameterFloat(*this);
}

bool ParameterFloat::Changed() const
{
  // A NaN on either side compares unequal, so it counts as a change.
  return !(*mpTargetVar == mValue);
}

bool ParameterFloat::UpdateTargetVar()
{
  if (!Changed())
    return false;
  *mpTargetVar = mValue;
  return true;
}

void ParameterFloat::CopyValueFrom(const Parameter* other)
{
  mValue = ClampToOutput(SameClass<ParameterFloat>(other, "ParameterFloat::CopyValueFrom()")->mValue);
  ProcessOnChange();
}

void ParameterFloat::ClearOnChangeCallbacks()
{
  mOnChangeCallbacks.Clear();
  mOnChangeCallbacksTyped.Clear();
}

void ParameterFloat::ProcessOnChange()
{
  if (mValueOnChange == mValue)
    return;
  const float threshold = ChangeThreshold(mInMin, mInMax, mOutMin, mOutMax, mInStep);
  // NaN differences compare false and never announce.
  if (std::fabs(mValueOnChange - mValue) > threshold)
    Announce(this, this);
}

void ParameterFloat::ResetOnChange()
{
  mValueOnChange = *mpTargetVar;
}

void ParameterFloat::SetValueFrom(const Parameter* other)
{
  const ParameterFloat* o = SameClass<ParameterFloat>(other, "ParameterFloat::SetValueFrom()");
  if (mInMin != o->mInMin || mInMax != o->mInMax || mOutMin != o->mOutMin || mOutMax != o->mOutMax) {
    mInMin = o->mInMin;
    mInMax = o->mInMax;
    mOutMin = o->mOutMin;
    mOutMax = o->mOutMax;
    mInStep = o->mInStep;
  }
  mValue = ClampToOutput(o->mValue);
  ProcessOnChange();
}

bool ParameterFloat::HasSameValueAs(const Parameter* other) const
{
  const ParameterFloat* o = SameClass<ParameterFloat>(other, "ParameterFloat::HasSameValueAs()");
  // Integer parts of the input-side values, truncated toward zero.
  return std::trunc(ToInput(mValue)) == std::trunc(o->ToInput(o->mValue));
}

std::string ParameterFloat::ValueToString() const
{
  return FloatToText(mValue);
}

bool ParameterFloat::ValueFromString(const std::string& text)
{
  float parsed = 0.0f;
  if (!ParseFloatPrefix(text, &parsed))
    return false;
  mValue = ClampToOutput(parsed);
  ProcessOnChange();
  return true;
}

float ParameterFloat::ToInput(float value) const
{
  return MapRange(value, mOutMin, mOutMax, mInMin, mInMax);
}

float ParameterFloat::ToOutput(float input) const
{
  return MapRange(input, mInMin, mInMax, mOutMin, mOutMax);
}

float ParameterFloat::ClampToOutput(float value) const
{
  return ClampBetween(value, mOutMin, mOutMax);
}

// ---------------------------------------------------------------------------
// ParameterInt

ParameterInt::ParameterInt(int* target, int id, std::string name, float inMin, float inMax,
                           float outMin, float outMax, float inStep, int value)
  : Parameter(id, ParameterType::INT, std::move(name))
  , mpTargetVar(target)
  , mInMin(inMin)
  , mInMax(inMax)
  , mOutMin(outMin)
  , mOutMax(outMax)
  , mInStep(inStep)
  , mValue(value)
  , mValueOnChange(value)
{
  *mpTargetVar = value;
}

ParameterInt* ParameterInt::Clone() const
{
  return new ParameterInt(*this);
}

bool ParameterInt::Changed() const
{
  return *mpTargetVar != mValue;
}

bool ParameterInt::UpdateTargetVar()
{
  if (!Changed())
    return false;
  *mpTargetVar = mValue;
  return true;
}

void ParameterInt::CopyValueFrom(const Parameter* other)
{
  mValue = ClampToOutput(SameClass<ParameterInt>(other, "ParameterInt::CopyValueFrom()")->mValue);
  ProcessOnChange();
}

void ParameterInt::ClearOnChangeCallbacks()
{
  mOnChangeCallbacks.Clear();
  mOnChangeCallbacksTyped.Clear();
}

void ParameterInt::ProcessOnChange()
{
  if (mValueOnChange == mValue)
    return;
  const float threshold = ChangeThreshold(mInMin, mInMax, mOutMin, mOutMax, mInStep);
  // In 64 bits: the difference of two ints may not fit in one.
  const std::int64_t difference =
    static_cast<std::int64_t>(mValueOnChange) - static_cast<std::int64_t>(mValue);
  if (std::fabs(static_cast<double>(difference)) > static_cast<double>(threshold))
    Announce(this, this);
}

void ParameterInt::ResetOnChange()
{
  mValueOnChange = *mpTargetVar;
}

void ParameterInt::SetValueFrom(const Parameter* other)
{
  const ParameterInt* o = SameClass<ParameterInt>(other, "ParameterInt::SetValueFrom()");
  if (mInMin != o->mInMin || mInMax != o->mInMax || mOutMin != o->mOutMin || mOutMax != o->mOutMax) {
    mInMin = o->mInMin;
    mInMax = o->mInMax;
    mOutMin = o->mOutMin;
    mOutMax = o->mOutMax;
    mInStep = o->mInStep;
  }
  mValue = ClampToOutput(o->mValue);
  ProcessOnChange();
}

bool ParameterInt::HasSameValueAs(const Parameter* other) const
{
  const ParameterInt* o = SameClass<ParameterInt>(other, "ParameterInt::HasSameValueAs()");
  return std::trunc(ToInput(static_cast<float>(mValue))) ==
         std::trunc(o->ToInput(static_cast<float>(o->mValue)));
}

std::string ParameterInt::ValueToString() const
{
  return std::to_string(mValue);
}

bool ParameterInt::ValueFromString(const std::string& text)
{
  int parsed = 0;
  if (!ParseIntPrefix(text, &parsed))
    return false;
  mValue = ClampToOutput(parsed);
  ProcessOnChange();
  return true;
}

float ParameterInt::ToInput(float value) const
{
  return MapRange(value, mOutMin, mOutMax, mInMin, mInMax);
}

float ParameterInt::ToOutput(float input) const
{
  return MapRange(input, mInMin, mInMax, mOutMin, mOutMax);
}

int ParameterInt::ClampToOutput(int value) const
{
  const float asFloat = static_cast<float>(value);
  const float clamped = ClampBetween(asFloat, mOutMin, mOutMax);
  // Inside the range the int stays as it came; only a range end is truncated.
  if (clamped == asFloat)
    return value;
  return TruncateToInt(clamped);
}

// ---------------------------------------------------------------------------
// ParameterBool

ParameterBool::ParameterBool(bool* target, int id, std::string name, bool value)
  : Parameter(id, ParameterType::BOOL, std::move(name))
  , mpTargetVar(target)
  , mValue(value)
  , mValueOnChange(value)
{
  *mpTargetVar = value;
}

ParameterBool* ParameterBool::Clone() const
{
  return new ParameterBool(*this);
}

bool ParameterBool::Changed() const
{
  return *mpTargetVar != mValue;
}

bool ParameterBool::UpdateTargetVar()
{
  if (!Changed())
    return false;
  *mpTargetVar = mValue;
  return true;
}

void ParameterBool::CopyValueFrom(const Parameter* other)
{
  mValue = SameClass<ParameterBool>(other, "ParameterBool::CopyValueFrom()")->mValue;
  ProcessOnChange();
}

void ParameterBool::ClearOnChangeCallbacks()
{
  mOnChangeCallbacks.Clear();
  mOnChangeCallbacksTyped.Clear();
}

void ParameterBool::ProcessOnChange()
{
  if (mValueOnChange != mValue)
    Announce(this, this);
}

void ParameterBool::ResetOnChange()
{
  mValueOnChange = *mpTargetVar;
}

void ParameterBool::SetValueFrom(const Parameter* other)
{
  mValue = SameClass<ParameterBool>(other, "ParameterBool::SetValueFrom()")->mValue;
  ProcessOnChange();
}

bool ParameterBool::HasSameValueAs(const Parameter* other) const
{
  return mValue == SameClass<ParameterBool>(other, "ParameterBool::HasSameValueAs()")->mValue;
}

std::string ParameterBool::ValueToString() const
{
  return mValue ? "1" : "0";
}

bool ParameterBool::ValueFromString(const std::string& text)
{
  int parsed = 0;
  if (!ParseIntPrefix(text, &parsed) || (parsed != 0 && parsed != 1))
    return false;
  mValue = parsed == 1;
  ProcessOnChange();
  return true;
}

// ---------------------------------------------------------------------------
// ParameterEnum

ParameterEnum::ParameterEnum(int id, std::string name, int value, int valueCount)
  : Parameter(id, ParameterType::ENUM, std::move(name))
  , mValue(value)
  , mValueOnChange(value)
  , mValueCount(valueCount)
{}

ParameterEnum* ParameterEnum::Clone() const
{
  throw std::runtime_error("ParameterEnum::Clone() should be overriden by a derived class!");
}

bool ParameterEnum::Changed() const
{
  throw std::runtime_error("ParameterEnum::Changed() should be overriden by a derived class!");
}

bool ParameterEnum::UpdateTargetVar()
{
  throw std::runtime_error("ParameterEnum::UpdateTargetVar() should be overriden by a derived class!");
}

bool ParameterEnum::IsEnum(const std::type_info&) const
{
  throw std::runtime_error("ParameterEnum::IsEnum(e) should be overriden by a derived class!");
}

void ParameterEnum::CopyValueFrom(const Parameter* other)
{
  mValue = SameClass<ParameterEnum>(other, "ParameterEnum::CopyValueFrom()")->mValue;
  ProcessOnChange();
}

void ParameterEnum::ClearOnChangeCallbacks()
{
  mOnChangeCallbacks.Clear();
  mOnChangeCallbacksTyped.Clear();
}

void ParameterEnum::ProcessOnChange()
{
  if (mValueOnChange != mValue)
    Announce(this, this);
}

void ParameterEnum::SetValueFrom(const Parameter* other)
{
  mValue = SameClass<ParameterEnum>(other, "ParameterEnum::SetValueFrom()")->mValue;
  ProcessOnChange();
}

bool ParameterEnum::HasSameValueAs(const Parameter* other) const
{
  return mValue == SameClass<ParameterEnum>(other, "ParameterEnum::HasSameValueAs()")->mValue;
}

std::string ParameterEnum::ValueToString() const
{
  return std::to_string(mValue);
}

bool ParameterEnum::ValueFromString(const std::string& text)
{
  int parsed = 0;
  if (!ParseIntPrefix(text, &parsed))
    return false;
  if (mValueCount > 0 && (parsed < 0 || parsed >= mValueCount))
    return false;
  mValue = parsed;
  ProcessOnChange();
  return true;
}

// ---------------------------------------------------------------------------
// ParameterString

ParameterString::ParameterString(std::string* target, int id, std::string name, std::string value)
  : Parameter(id, ParameterType::STRING, std::move(name))
  , mpTargetVar(target)
  , mValue(value)
  , mValueOnChange(std::move(value))
{
  *mpTargetVar = mValue;
}

ParameterString* ParameterString::Clone() const
{
  return new ParameterString(*this);
}

bool ParameterString::Changed() const
{
  return *mpTargetVar != mValue;
}

bool ParameterString::UpdateTargetVar()
{
  if (!Changed())
    return false;
  *mpTargetVar = mValue;
  return true;
}

void ParameterString::CopyValueFrom(const Parameter* other)
{
  mValue = SameClass<ParameterString>(other, "ParameterString::CopyValueFrom()")->mValue;
  ProcessOnChange();
}

void ParameterString::ClearOnChangeCallbacks()
{
  mOnChangeCallbacks.Clear();
  mOnChangeCallbacksTyped.Clear();
}

void ParameterString::ProcessOnChange()
{
  if (mValueOnChange != mValue)
    Announce(this, this);
}

void ParameterString::ResetOnChange()
{
  mValueOnChange = *mpTargetVar;
}

void ParameterString::SetValueFrom(const Parameter* other)
{
  mValue = SameClass<ParameterString>(other, "ParameterString::SetValueFrom()")->mValue;
  ProcessOnChange();
}

bool ParameterString::HasSameValueAs(const Parameter* other) const
{
  return mValue == SameClass<ParameterString>(other, "ParameterString::HasSameValueAs()")->mValue;
}

std::string ParameterString::ValueToString() const
{
  return mValue;
}

bool ParameterString::ValueFromString(const std::string& text)
{
  mValue = text;
  ProcessOnChange();
  return true;
}
