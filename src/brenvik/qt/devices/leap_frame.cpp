/*
 * Turns values of the reader's variant tree into the frame's floats, ids and vectors, and maps a
 * tracker position into the interaction box's 0..1 range. NumberOf is the one gate every converter
 * passes through, so all three agree on what counts as a number; each then narrows the double to
 * its own range with its own fallback.
 */
#include "leap_frame.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace Leap
{
namespace
{
// The reader gives numbers as long long or double; anything else is no
// number here (the toolkit would also turn texts and bools into numbers).
bool NumberOf(QVariant const& value, double& number)
{
  switch (value.userType()) {
  case QMetaType::LongLong:
    number = static_cast<double>(value.toLongLong());
    return true;
  case QMetaType::Double:
    number = value.toDouble();
    return true;
  default:
    return false;
  }
}
} // namespace

Vector InteractionBox::Normalize(Vector const& p) const
{
  Vector n;
  // Measured from the box's low face: center.x 0 and size.x 200 give 0 for p.x -100 and 1 for p.x
  // 100.
  n.x = (p.x - (center.x - 0.5f * size.x)) / size.x;
  // Measured from the top face instead: center.y 200 and size.y 100 give 0 for p.y 250 and 1 for
  // p.y 150.
  n.y = (center.y + 0.5f * size.y - p.y) / size.y;
  n.z = (p.z - (center.z - 0.5f * size.z)) / size.z;
  return n;
}

float FloatFromVariant(QVariant const& value)
{
  double number = 0.0;
  // Converting a double beyond float's range to float is undefined, so such values become 0 before
  // the cast.
  if (!NumberOf(value, number) || !std::isfinite(number) || std::fabs(number) > FLT_MAX)
    return 0.0f;
  return static_cast<float>(number);
}

int IdFromVariant(QVariant const& value)
{
  double number = 0.0;
  if (!NumberOf(value, number))
    return 0;
  if (!std::isfinite(number))
    return -1;
  // Toward zero: -2.7 becomes -2, so the range test below sees whole numbers only.
  number = std::trunc(number);
  // Both limits are exact in a double, so INT_MAX itself passes and 2147483648 does not.
  if (number < static_cast<double>(INT_MIN) || number > static_cast<double>(INT_MAX))
    return -1;
  return static_cast<int>(number);
}

Vector VectorFromVariant(QVariant const& value)
{
  Vector v;
  if (value.userType() != QMetaType::QVariantList)
    return v;
  const QVariantList elements = value.toList();
  if (elements.size() > 0)
    v.x = FloatFromVariant(elements.at(0));
  if (elements.size() > 1)
    v.y = FloatFromVariant(elements.at(1));
  if (elements.size() > 2)
    v.z = FloatFromVariant(elements.at(2));
  return v;
}

} // namespace Leap
