#pragma once

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "debug_assert.h"

namespace ColorMixMode
{
// The 23 blend modes. The identifier of each value is the text under which a
// layer's mode is stored in documents; values 0 to 18 blend each colour
// channel by itself, 19 to 22 work on the whole colour through HSV.
enum Enum
{
  NORMAL = 0,
  ADDITIVE,
  SUBTRACTIVE,
  LINEAR_BURN,
  DARKEN,
  LIGHTEN,
  MULTIPLY,
  SCREEN,
  COLOR_DODGE,
  COLOR_BURN,
  OVERLAY,
  HARD_LIGHT,
  SOFT_LIGHT,
  VIVID_LIGHT,
  LINEAR_LIGHT,
  PIN_LIGHT,
  HARD_MIX,
  DIFFERENCE,
  EXCLUSION,
  HUE,
  SATURATION,
  COLOR,
  LUMINOSITY,
};

constexpr int COUNT = LUMINOSITY + 1;

// Tells enum parameters the valid range, so a mode read from text outside it
// is refused before it can reach a kernel table.
constexpr int ParameterEnumValueCount(Enum) { return COUNT; }

// "NORMAL" ... "LUMINOSITY"; a value outside 0 to 22 gives "NORMAL".
char const* GetIdentifier(int mode);
// The text shown for a mode; a value without one is shown as "NORMAL".
char const* GetDisplayName(int mode);
// The mode whose identifier is the text; a text that matches none gives NORMAL.
Enum FromIdentifier(std::string const& identifier);

namespace detail
{
template <template <typename> class Family, typename Signature, int... N>
std::array<std::function<Signature>, COUNT> MakeDispatchTable(std::integer_sequence<int, N...>)
{
  return {{std::function<Signature>(&Family<std::integral_constant<Enum, static_cast<Enum>(N)>>::f)...}};
}
} // namespace detail

// Calls the kernel of Family compiled for mode e with the arguments: the mode
// is resolved once per call through a table filled on first use, and the
// kernel's pixel loop holds only that mode's arithmetic.
template <template <typename> class Family, typename... Args>
void EnumToFunctionTemplateArg(Enum e, Args... args)
{
  // Unsigned, so that a negative value cast into the enum fails as well.
  if (!(static_cast<unsigned>(e) <= static_cast<unsigned>(LUMINOSITY)))
    BrenvikAssertFailed("e <= LUMINOSITY", __func__, __FILE__, __LINE__);
  static const std::array<std::function<void(Args...)>, COUNT> v =
    detail::MakeDispatchTable<Family, void(Args...)>(std::make_integer_sequence<int, COUNT>());
  v[static_cast<std::size_t>(e)](std::forward<Args>(args)...);
}
} // namespace ColorMixMode
