/*
 * Implements the parameter classes declared in parameter.h: text parsing and formatting of values,
 * linear mapping between a number's input and output ranges, and change announcement. Every setter
 * (CopyValueFrom, SetValueFrom, ValueFromString) stores into mValue and then calls
 * ProcessOnChange. ProcessOnChange compares the value against mValueOnChange and, when the move
 * counts, calls Announce to record the value and run the untyped and then the typed callbacks. The
 * owner's target variable is written separately, by UpdateTargetVar, and ResetOnChange sets the
 * comparison baseline from the target. Operations between two parameters check at run time that
 * both are of the same class, and throw otherwise.
 */
#include "parameter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <QString>
#include <QTextStream>

#include "float_to_int.h"

namespace {

// Clamps between the smaller and the larger end, whichever is given first.
// A NaN lands on the smaller end, so no setter can store one.
float ClampBetween(float value, float a, float b)
{
  // Example: ClampBetween(5, 10, 0) orders the ends to lo 0 and hi 10 and returns 5;
  // ClampBetween(-2, 10, 0) returns 0.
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
  // Example: value 0.25 mapped from [0, 1] to [100, 0] gives 0.25 * -100 + 100 = 75; a reversed
  // target range works because ClampBetween orders the ends.
  const float mapped = (value - fromMin) / fromSpan * (toMax - toMin) + toMin;
  return ClampBetween(mapped, toMin, toMax);
}

// Half of the output distance covered by one input step: smaller moves are not
// worth telling the controls about. The quotient of the spans goes through
// double precision and the result back to float, so thresholds stay the same
// on every platform.
float ChangeThreshold(float inMin, float inMax, float outMin, float outMax, float inStep)
{
  // With an empty input range the step count would be 0 and the quotient infinite or NaN, which
  // would silence every change; a tiny fixed threshold lets nearly any move through instead. An
  // inStep of 0 makes steps infinite and the threshold 0, so every nonzero move counts.
  if (inMax == inMin)
    return 1e-7f;
  // Example: input [0, 100] with step 1 gives 100 steps; an output range [0, 1] then gives a
  // threshold of 1 / 100 * 0.5 = 0.005.
  const float steps = (inMax - inMin) / inStep;
  // A downward input range counts its steps just the same.
  return static_cast<float>(static_cast<double>(std::fabs(outMax - outMin)) /
                            std::fabs(static_cast<double>(steps)) * 0.5);
}

// The six characters the C locale counts as white space, tested directly so that the current
// locale plays no part.
bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// Past leading white space and an optional sign; negative tells the sign.
const char* SkipBlanksAndSign(const char* p, const char* end, bool* negative)
{
  while (p < end && IsBlank(*p))
    ++p;
  *negative = p < end && *p == '-';
  // A sign is skipped even when nothing follows it; callers check that a digit comes next.
  if (p < end && (*p == '+' || *p == '-'))
    ++p;
  return p;
}

// The longest prefix of text (after leading white space) that is a decimal
// integer with optional sign. False when there is none or it does not fit.
bool ParseIntPrefix(const std::string& text, int* out)
{
  const char* end = text.data() + text.size();
  bool negative = false;
  const char* p = SkipBlanksAndSign(text.data(), end, &negative);
  // Text such as "+", "- 5" or "x1" has no digit right after the sign and is refused.
  if (p == end || !IsDigit(*p))
    return false;
  const char* digits = p;
  // Scanning stops at the first non-digit, so "12abc" reads as 12 and the rest is ignored.
  while (p < end && IsDigit(*p))
    ++p;
  // Parsed as a wider magnitude so that the most negative int is accepted.
  std::int64_t magnitude = 0;
  // A digit run too long for 64 bits makes from_chars report an error, and the text is refused.
  const std::from_chars_result r = std::from_chars(digits, p, magnitude);
  if (r.ec != std::errc())
    return false;
  const std::int64_t value = negative ? -magnitude : magnitude;
  // Example: "-2147483648" reads magnitude 2147483648, negates to the int minimum and is taken;
  // "3000000000" exceeds the int maximum and is refused.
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
  const char* end = text.data() + text.size();
  bool negative = false;
  const char* p = SkipBlanksAndSign(text.data(), end, &negative);
  // start lies after the sign: from_chars does not accept a leading '+', so the sign is left out
  // of the parsed span and applied at the end for both signs.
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
  // With neither integer nor fraction digits, ".", ".e5" and "e5" are refused, while "5." and ".5"
  // are taken.
  if (intBegin == intEnd && fracBegin == fracEnd)
    return false;
  long exponent = 0;
  // An exponent belongs to the number only when digits follow its optional sign; in "1e" or "1e+x"
  // p stays before the 'e' and the number reads as 1.
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool expNegative = false;
    if (q < end && (*q == '+' || *q == '-'))
      expNegative = *q++ == '-';
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q)) {
        // Past 100000 the exponent stops growing, but its digits are still consumed, so a huge
        // exponent cannot overflow long and still lands far outside the float range.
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
  // Parses exactly the span checked above, so r.ptr is expected to reach p.
  const std::from_chars_result r = std::from_chars(start, p, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range either way: find the decimal magnitude of the first
    // significant digit to tell an overflow from an underflow.
    long magnitude = 0;
    // Example: in "123.4e38" the first significant digit has magnitude 2, and 2 + 38 = 40 is not
    // negative, so this is an overflow and refused; "0.00012e-45" has three leading fraction
    // zeros, so its magnitude is -4, and -4 - 45 = -49 marks an underflow.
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
    // If the double parse fails as well, for a number below even the double range, the result is
    // zero.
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
  // Exactly the toolkit text stream's form (documents and presets hold these
  // texts): six significant digits, exact ties rounded away from zero, -0 as
  // "0", the point as separator whatever the application's locale.
  QString text;
  {
    // The inner scope ends the stream before text is read, so everything written has reached text.
    QTextStream stream(&text);
    stream << value;
  }
  return text.toStdString();
}

// Text forms of the two number types.
std::string NumberToText(float value)
{
  return FloatToText(value);
}

std::string NumberToText(int value)
{
  return std::to_string(value);
}

// Overloads on the pointer and value type let the ParameterNumber template pick the float or int
// parser and formatter from T alone.
bool ParseNumberPrefix(const std::string& text, float* out)
{
  return ParseFloatPrefix(text, out);
}

bool ParseNumberPrefix(const std::string& text, int* out)
{
  return ParseIntPrefix(text, out);
}

// Whether a number moved by more than the threshold. NaN differences compare
// false and never announce.
bool MovedBeyond(float from, float to, float threshold)
{
  // Example: a move from 0.5 to 0.504 with threshold 0.005 covers 0.004 and is not announced.
  return std::fabs(from - to) > threshold;
}

bool MovedBeyond(int from, int to, float threshold)
{
  // In 64 bits: the difference of two ints may not fit in one.
  const std::int64_t difference = static_cast<std::int64_t>(from) - static_cast<std::int64_t>(to);
  // Example: from INT_MIN to INT_MAX the difference has magnitude 2^32 - 1, which fits in 64 bits
  // and converts to double exactly.
  return std::fabs(static_cast<double>(difference)) > static_cast<double>(threshold);
}

// The class names that the error messages carry.
template <typename Self>
constexpr const char* kClassName = nullptr;
// Only these five classes can be used with SameClass; any other Self gets the null primary and
// fails the static_assert below.
template <>
constexpr const char* kClassName<ParameterFloat> = "ParameterFloat";
template <>
constexpr const char* kClassName<ParameterInt> = "ParameterInt";
template <>
constexpr const char* kClassName<ParameterBool> = "ParameterBool";
template <>
constexpr const char* kClassName<ParameterEnum> = "ParameterEnum";
template <>
constexpr const char* kClassName<ParameterString> = "ParameterString";

// other as Self; throws, naming the operation, when it is of another class.
template <typename Self>
const Self* SameClass(const Parameter* other, const char* operation)
{
  static_assert(kClassName<Self> != nullptr, "name the class for the messages");
  // A null other also gives null here and throws. A ParameterEnumTarget of any enum type passes as
  // ParameterEnum, so two enum parameters of different enum types are accepted.
  const Self* typed = dynamic_cast<const Self*>(other);
  if (typed == nullptr)
    throw std::runtime_error(std::string(kClassName<Self>) + "::" + operation +
                             "(): the other parameter is of another type or missing");
  return typed;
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
  // The base class holds no value, so each value operation it declares only throws runtime_error;
  // a class that does not override one fails on its first call.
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
  // Unlike the typed versions, runs the untyped listeners without any comparison.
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
    // A type outside the five known ones prints nothing, not even the id.
    default: return os;
  }
  os << "id:" << parameter.mId << " name:" << parameter.mName << " type:" << word;
  // Both the class and mType must agree; a parameter whose mType names another type prints only
  // the id, name and type word.
  if (auto f = dynamic_cast<const ParameterFloat*>(&parameter);
      f && parameter.mType == ParameterType::FLOAT) {
    // val_in is the value mapped to the input side and clamped into the input range.
    os << " val_in:" << f->ToInput(f->mValue) << " val_out:" << f->mValue << " RangeMap:"
       << "in[" << f->mInMin << ".." << f->mInMax << "]->out[" << f->mOutMin << ".." << f->mOutMax
       << "]"
       << " target_var:" << *f->mpTargetVar << " mValueOnChange:" << f->mValueOnChange;
  } else if (auto i = dynamic_cast<const ParameterInt*>(&parameter);
             i && parameter.mType == ParameterType::INT) {
    // The input-side value is rounded to the nearest whole number for display.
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
    // ParameterEnum holds no target of its own, so only the value is printed.
    os << " val:" << e->mValue;
  } else if (auto s = dynamic_cast<const ParameterString*>(&parameter);
             s && parameter.mType == ParameterType::STRING) {
    os << " val:" << s->mValue << " target_var:" << *s->mpTargetVar;
  }
  return os;
}

std::ostream& PrintParameter(std::ostream& os, const Parameter* parameter)
{
  if (parameter != nullptr)
    os << *parameter;
  return os;
}

// ---------------------------------------------------------------------------
// ParameterValue

template <typename Self, typename T>
ParameterValue<Self, T>::ParameterValue(int id, int type, std::string name, T value)
  : Parameter(id, type, std::move(name))
  , mValue(value)
  , mValueOnChange(std::move(value))
{}

template <typename Self, typename T>
void ParameterValue<Self, T>::CopyValueFrom(const Parameter* other)
{
  // The other's value is taken unchanged; ProcessOnChange then announces only if it differs from
  // the value last announced.
  mValue = SameClass<Self>(other, "CopyValueFrom")->mValue;
  ProcessOnChange();
}

template <typename Self, typename T>
void ParameterValue<Self, T>::ClearOnChangeCallbacks()
{
  mOnChangeCallbacks.Clear();
  mOnChangeCallbacksTyped.Clear();
}

template <typename Self, typename T>
void ParameterValue<Self, T>::ProcessOnChange()
{
  // Exact inequality: for strings, bools and enum ints any difference is announced.
  if (mValueOnChange != mValue)
    Announce();
}

template <typename Self, typename T>
void ParameterValue<Self, T>::SetValueFrom(const Parameter* other)
{
  mValue = SameClass<Self>(other, "SetValueFrom")->mValue;
  ProcessOnChange();
}

template <typename Self, typename T>
bool ParameterValue<Self, T>::HasSameValueAs(const Parameter* other) const
{
  return mValue == SameClass<Self>(other, "HasSameValueAs")->mValue;
}

template <typename Self, typename T>
void ParameterValue<Self, T>::Announce()
{
  // The baseline is updated before the listeners run, so a listener that changes the value again
  // and calls ProcessOnChange is measured against the value just announced.
  mValueOnChange = mValue;
  mOnChangeCallbacks.Process(this);
  // Untyped listeners run first; the typed ones receive this as the concrete class.
  mOnChangeCallbacksTyped.Process(static_cast<Self*>(this));
}

// ---------------------------------------------------------------------------
// ParameterTarget

template <typename Self, typename T>
ParameterTarget<Self, T>::ParameterTarget(T* target, int id, int type, std::string name, T value)
  : ParameterValue<Self, T>(id, type, std::move(name), std::move(value))
  , mpTargetVar(target)
{
  *mpTargetVar = this->mValue;
}

template <typename Self, typename T>
bool ParameterTarget<Self, T>::Changed() const
{
  // For float, a NaN on either side compares unequal and counts as a change.
  return !(*mpTargetVar == this->mValue);
}

template <typename Self, typename T>
bool ParameterTarget<Self, T>::UpdateTargetVar()
{
  if (!Changed())
    return false;
  *mpTargetVar = this->mValue;
  return true;
}

template <typename Self, typename T>
void ParameterTarget<Self, T>::ResetOnChange()
{
  // After this, ProcessOnChange announces only a value that differs from what the owner's variable
  // holds now, whatever was announced before.
  this->mValueOnChange = *mpTargetVar;
}

// ---------------------------------------------------------------------------
// ParameterNumber

template <typename Self, typename T>
ParameterNumber<Self, T>::ParameterNumber(T* target, int id, int type, std::string name,
                                          float inMin, float inMax, float outMin, float outMax,
                                          float inStep, T value)
  : ParameterTarget<Self, T>(target, id, type, std::move(name), value)
  , mInMin(inMin)
  , mInMax(inMax)
  , mOutMin(outMin)
  , mOutMax(outMax)
  , mInStep(inStep)
{}

template <typename Self, typename T>
void ParameterNumber<Self, T>::CopyValueFrom(const Parameter* other)
{
  const Self* o = SameClass<Self>(other, "CopyValueFrom");
  // The other's value is clamped into our own output range; our ranges stay as they are.
  this->mValue = static_cast<const Self*>(this)->ClampToOutput(o->mValue);
  ProcessOnChange();
}

template <typename Self, typename T>
void ParameterNumber<Self, T>::ProcessOnChange()
{
  // Exact equality returns early, so the threshold is not computed on calls where nothing changed.
  if (this->mValueOnChange == this->mValue)
    return;
  const float threshold = ChangeThreshold(mInMin, mInMax, mOutMin, mOutMax, mInStep);
  // An unannounced move leaves mValueOnChange where it was, so small moves add up: with threshold
  // 0.005, a move of 0.003 stays silent and a second move of 0.003 (0.006 in all) is announced.
  if (MovedBeyond(this->mValueOnChange, this->mValue, threshold))
    this->Announce();
}

template <typename Self, typename T>
void ParameterNumber<Self, T>::SetValueFrom(const Parameter* other)
{
  const Self* o = SameClass<Self>(other, "SetValueFrom");
  // The ranges are copied only when an end differs, and mInStep is copied with them, so a source
  // that differs only in its step leaves ours unchanged.
  if (mInMin != o->mInMin || mInMax != o->mInMax || mOutMin != o->mOutMin || mOutMax != o->mOutMax) {
    mInMin = o->mInMin;
    mInMax = o->mInMax;
    mOutMin = o->mOutMin;
    mOutMax = o->mOutMax;
    mInStep = o->mInStep;
  }
  // The ends now match the source's, so the value is clamped into the source's output range.
  this->mValue = static_cast<const Self*>(this)->ClampToOutput(o->mValue);
  ProcessOnChange();
}

template <typename Self, typename T>
bool ParameterNumber<Self, T>::HasSameValueAs(const Parameter* other) const
{
  // Each side maps through its own ranges. Example: with output [0, 1] and input [0, 100], values
  // 0.504 and 0.509 map to 50.4 and 50.9, both truncate to 50, and they count as the same.
  const Self* o = SameClass<Self>(other, "HasSameValueAs");
  // Integer parts of the input-side values, truncated toward zero.
  return std::trunc(ToInput(static_cast<float>(this->mValue))) ==
         std::trunc(o->ToInput(static_cast<float>(o->mValue)));
}

template <typename Self, typename T>
std::string ParameterNumber<Self, T>::ValueToString() const
{
  return NumberToText(this->mValue);
}

template <typename Self, typename T>
bool ParameterNumber<Self, T>::ValueFromString(const std::string& text)
{
  T parsed{};
  // Unparsable text returns false before mValue is touched.
  if (!ParseNumberPrefix(text, &parsed))
    return false;
  // A parsed number outside the output range is clamped, not refused.
  this->mValue = static_cast<const Self*>(this)->ClampToOutput(parsed);
  ProcessOnChange();
  return true;
}

template <typename Self, typename T>
float ParameterNumber<Self, T>::ToInput(float value) const
{
  // The output range is the source and the input range the target; ToOutput swaps them back.
  return MapRange(value, mOutMin, mOutMax, mInMin, mInMax);
}

template <typename Self, typename T>
float ParameterNumber<Self, T>::ToOutput(float input) const
{
  return MapRange(input, mInMin, mInMax, mOutMin, mOutMax);
}

// ---------------------------------------------------------------------------
// ParameterFloat

ParameterFloat::ParameterFloat(float* target, int id, std::string name, float inMin, float inMax,
                               float outMin, float outMax, float inStep, float value)
  : ParameterNumber(target, id, ParameterType::FLOAT, std::move(name), inMin, inMax, outMin,
                    outMax, inStep, value)
{}

ParameterFloat* ParameterFloat::Clone() const
{
  return new ParameterFloat(*this);
}

float ParameterFloat::ClampToOutput(float value) const
{
  return ClampBetween(value, mOutMin, mOutMax);
}

// ---------------------------------------------------------------------------
// ParameterInt

ParameterInt::ParameterInt(int* target, int id, std::string name, float inMin, float inMax,
                           float outMin, float outMax, float inStep, int value)
  : ParameterNumber(target, id, ParameterType::INT, std::move(name), inMin, inMax, outMin, outMax,
                    inStep, value)
{}

ParameterInt* ParameterInt::Clone() const
{
  return new ParameterInt(*this);
}

int ParameterInt::ClampToOutput(int value) const
{
  // Example: output [0, 10.7] and value 15 clamp to 10.7, which truncates to 10; output [-3.5, 0]
  // and value -5 give -3.5, which truncates to -3. Ints above 2^24 may not survive the float
  // conversion, but when the clamp leaves the float unchanged the original int is returned.
  const float asFloat = static_cast<float>(value);
  const float clamped = ClampBetween(asFloat, mOutMin, mOutMax);
  // Inside the range the int stays as it came; only a range end is truncated.
  if (clamped == asFloat)
    return value;
  return TruncateToIntSaturated(clamped);
}

// ---------------------------------------------------------------------------
// ParameterBool

ParameterBool::ParameterBool(bool* target, int id, std::string name, bool value)
  : ParameterTarget(target, id, ParameterType::BOOL, std::move(name), value)
{}

ParameterBool* ParameterBool::Clone() const
{
  return new ParameterBool(*this);
}

std::string ParameterBool::ValueToString() const
{
  return mValue ? "1" : "0";
}

bool ParameterBool::ValueFromString(const std::string& text)
{
  int parsed = 0;
  // Only 0 and 1 are taken; "2" or "-1" is refused, while "1abc" reads as 1 because only a prefix
  // is parsed.
  if (!ParseIntPrefix(text, &parsed) || (parsed != 0 && parsed != 1))
    return false;
  mValue = parsed == 1;
  ProcessOnChange();
  return true;
}

// ---------------------------------------------------------------------------
// ParameterEnum

ParameterEnum::ParameterEnum(int id, std::string name, int value, int valueCount)
  : ParameterValue(id, ParameterType::ENUM, std::move(name), value)
  , mValueCount(valueCount)
{}

ParameterEnum* ParameterEnum::Clone() const
{
  // ParameterEnum itself knows no enum type; ParameterEnumTarget in parameter.h overrides these
  // four methods.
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

std::string ParameterEnum::ValueToString() const
{
  return std::to_string(mValue);
}

bool ParameterEnum::ValueFromString(const std::string& text)
{
  int parsed = 0;
  if (!ParseIntPrefix(text, &parsed))
    return false;
  // Example: with mValueCount 3, "2" is taken and "3" or "-1" is refused; with mValueCount 0 any
  // int is taken.
  if (mValueCount > 0 && (parsed < 0 || parsed >= mValueCount))
    return false;
  mValue = parsed;
  ProcessOnChange();
  return true;
}

// ---------------------------------------------------------------------------
// ParameterString

ParameterString::ParameterString(std::string* target, int id, std::string name, std::string value)
  : ParameterTarget(target, id, ParameterType::STRING, std::move(name), std::move(value))
{}

ParameterString* ParameterString::Clone() const
{
  return new ParameterString(*this);
}

std::string ParameterString::ValueToString() const
{
  return mValue;
}

bool ParameterString::ValueFromString(const std::string& text)
{
  // The whole text becomes the value, so this never refuses.
  mValue = text;
  ProcessOnChange();
  return true;
}

// ---------------------------------------------------------------------------

template class ParameterValue<ParameterFloat, float>;
template class ParameterTarget<ParameterFloat, float>;
template class ParameterNumber<ParameterFloat, float>;
template class ParameterValue<ParameterInt, int>;
template class ParameterTarget<ParameterInt, int>;
template class ParameterNumber<ParameterInt, int>;
template class ParameterValue<ParameterBool, bool>;
template class ParameterTarget<ParameterBool, bool>;
// ParameterEnum has no ParameterTarget instantiation: its target type depends on the enum, and
// ParameterEnumTarget in the header holds it.
template class ParameterValue<ParameterEnum, int>;
template class ParameterValue<ParameterString, std::string>;
template class ParameterTarget<ParameterString, std::string>;
