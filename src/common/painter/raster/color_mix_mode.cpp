/*
 * Maps blend modes to and from their stored identifiers and display names. Two arrays, built at
 * compile time from the matching entries of kBlendModes, are indexed by mode value.
 */
#include "color_mix_mode.h"

#include <cstring>

#include "blend_modes.h"

namespace
{
template <std::size_t... N>
constexpr std::array<char const*, ColorMixMode::COUNT> Identifiers(std::index_sequence<N...>)
{
  return {{std::get<N>(kBlendModes).identifier...}};
}

template <std::size_t... N>
constexpr std::array<char const*, ColorMixMode::COUNT> DisplayNames(std::index_sequence<N...>)
{
  return {{std::get<N>(kBlendModes).displayName...}};
}

constexpr auto kIdentifiers = Identifiers(std::make_index_sequence<ColorMixMode::COUNT>());
constexpr auto kDisplayNames = DisplayNames(std::make_index_sequence<ColorMixMode::COUNT>());
} // namespace

namespace ColorMixMode
{
char const* GetIdentifier(int mode)
{
  // Values outside the table, negative ones included, fall back to the NORMAL name rather than
  // index past the array.
  return mode >= 0 && mode < COUNT ? kIdentifiers[static_cast<std::size_t>(mode)] : "NORMAL";
}

char const* GetDisplayName(int mode)
{
  return mode >= 0 && mode < COUNT ? kDisplayNames[static_cast<std::size_t>(mode)] : "NORMAL";
}

Enum FromIdentifier(std::string const& identifier)
{
  // This is a linear, exact and case-sensitive comparison, and the first match wins.
  for (int i = 0; i < COUNT; ++i)
    if (identifier == kIdentifiers[static_cast<std::size_t>(i)])
      return static_cast<Enum>(i);
  return NORMAL;
}
} // namespace ColorMixMode
