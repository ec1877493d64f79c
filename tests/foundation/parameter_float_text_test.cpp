// The text of a float parameter is what documents and presets store, so it
// must be the toolkit text stream's text to the last character.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <QLocale>
#include <QString>
#include <QTextStream>

#include <gtest/gtest.h>

#include "parameter.h"

namespace {

// A text stream with its default settings, as the files are written with.
std::string StreamText(float value)
{
  QString text;
  QTextStream stream(&text);
  stream << value;
  stream.flush();
  return text.toStdString();
}

float FromBits(uint32_t bits)
{
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Floats whose exact decimal form has seven significant digits ending in a 5:
// exact ties at six digits. m / 2^k (m odd) has k decimals and the digits of
// m 5^k; whole numbers ending in 5, and ten times those, cover the exponent
// form. Taken with a stride, about 1000 of each kind, both signs.
std::vector<float> ExactTies()
{
  std::vector<float> ties;
  auto add = [&ties](int64_t first, int64_t last, int64_t step, double divisor) {
    const int64_t count = (last - first) / step + 1;
    const int64_t stride = std::max<int64_t>(1, count / 1000) * step;
    for (int64_t m = first; m <= last; m += stride) {
      const float v = static_cast<float>(static_cast<double>(m) / divisor);
      ties.push_back(v);
      ties.push_back(-v);
    }
  };
  for (int k = 1; k <= 10; ++k) {
    const double five = std::pow(5.0, k);
    int64_t first = static_cast<int64_t>(std::ceil(1e6 / five));
    first |= 1;
    const int64_t last = std::min<int64_t>(static_cast<int64_t>(std::floor((1e7 - 1.0) / five)), (1 << 24) - 1);
    if (first <= last)
      add(first, last, 2, std::ldexp(1.0, k));
  }
  add(1000005, 9999995, 10, 1.0);           // 1.00001e+06 .. 9.99999e+06 ties
  add(1000005, 1677715, 10, 0.1);           // ten times those, still exact
  return ties;
}

} // namespace

// The and the format's own examples, by hand.
TEST(ParameterFloatText, HandExamples)
{
  struct Case
  {
    float value;
    const char* text;
  };
  const Case cases[] = {
    {0.5078125f, "0.507813"},      // an exact tie rounds away from zero
    {-0.5078125f, "-0.507813"},
    {100.0625f, "100.063"},
    {999999.5f, "1e+06"},
    {-0.0f, "0"},                  // no sign on zero
    {0.0f, "0"},
    {0.9f, "0.9"},
    {17.0f, "17"},
    {1234567.0f, "1.23457e+06"},
    {1e-7f, "1e-07"},
    {0.0001f, "0.0001"},
    {0.00001f, "1e-05"},
    {123456.0f, "123456"},
    {3.0e38f, "3e+38"},
  };
  float target = 0.0f;
  ParameterFloat p(&target, 0, "Ids::F", 0.0f, 1.0f, -1e38f, 1e38f, 1.0f, 0.0f);
  for (const Case& c : cases) {
    p.mValue = c.value;
    EXPECT_EQ(p.ValueToString(), c.text) << c.text;
  }
}

// Exact ties at every scale, zeros, infinities, the edges where the notation
// changes, and a sweep over the whole float range.
TEST(ParameterFloatText, SameAsTheTextStreamOnALargeTable)
{
  std::vector<float> values = ExactTies();
  ASSERT_GT(values.size(), 15000u);
  for (float v : {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                  std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()})
    values.push_back(v);
  for (float edge : {1e-5f, 1e-4f, 1e5f, 1e6f, 999999.0f, 999999.5f, 99999.95f, 0.000099999995f}) {
    float v = edge;
    for (int i = 0; i < 8; ++i)
      v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 17; ++i, v = std::nextafter(v, 2.0f * edge)) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  // Every 40009th bit pattern of the finite floats, both signs.
  for (uint32_t bits = 0; bits < 0x7f800000u; bits += 40009u) {
    values.push_back(FromBits(bits));
    values.push_back(FromBits(bits | 0x80000000u));
  }

  float target = 0.0f;
  ParameterFloat p(&target, 0, "Ids::F", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f);
  int differences = 0;
  for (float v : values) {
    p.mValue = v;
    const std::string expected = StreamText(v);
    const std::string actual = p.ValueToString();
    if (actual != expected && ++differences <= 10)
      ADD_FAILURE() << "bits " << std::hex << [&] {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
      }() << ": \"" << actual << "\", the stream writes \"" << expected << "\"";
  }
  EXPECT_EQ(differences, 0) << "of " << values.size();
}

// The application switches its default locale; the files keep the point.
TEST(ParameterFloatText, PointWhateverTheDefaultLocale)
{
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  float target = 0.0f;
  ParameterFloat p(&target, 0, "Ids::F", 0.0f, 1.0f, 0.0f, 1e7f, 1.0f, 1234.5f);
  const std::string text = p.ValueToString();
  QLocale::setDefault(before);
  EXPECT_EQ(text, "1234.5");
}
