#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "parameter.h"

namespace parameters_detail {

template <typename T>
struct OwnTarget
{
  T mOwnTarget{};
};

// A parameter with a working variable of its own, for lookups of ids a set
// does not hold. The variable is a base so that it exists before the
// parameter's constructor writes into it.
template <typename P, typename T>
class Placeholder final
  : private OwnTarget<T>
  , public P
{
public:
  template <typename... Args>
  Placeholder(int id, std::string name, Args&&... args)
    : OwnTarget<T>()
    , P(&this->mOwnTarget, id, std::move(name), std::forward<Args>(args)...)
  {}
};

} // namespace parameters_detail

// The parameters of one owner, keyed by the owner's id enum. The set owns its
// parameters. A typed lookup never fails: an id the set does not hold (or
// holds under another type) yields a placeholder that reaches no owner.
// The id enums have a fixed int underlying type, so any int read as an id
// (a stored file, a setting) is a valid value to look up.
template <typename IdEnum>
class Parameters
{
public:
  using Map = std::unordered_map<int, Parameter*>;

  Parameters() = default;

  // Clones every parameter of other; each clone then announces a change its
  // source had not announced yet.
  Parameters(const Parameters& other)
  {
    try {
      CloneFrom(other);
    } catch (...) {
      DeleteAll();
      throw;
    }
  }

  // Clones every parameter of other over ours; ids other lacks stay.
  Parameters& operator=(const Parameters& other)
  {
    if (this != &other)
      CloneFrom(other);
    return *this;
  }

  ~Parameters() { DeleteAll(); }

  // Deletes every parameter the set holds (placeholders handed out stay
  // alive with the set).
  void Clear() { DeleteAll(); }

  // Takes ownership and stores the parameter under its id, deleting any
  // parameter stored there before. Returns the parameter as given.
  template <typename P>
  P* Add(P* parameter)
  {
    Store(parameter->mId, parameter);
    return parameter;
  }

  // The stored parameter, or null.
  Parameter* Get(IdEnum id) const
  {
    const auto it = mMap.find(static_cast<int>(id));
    return it == mMap.end() ? nullptr : it->second;
  }

  ParameterInt* GetInt(IdEnum id) const
  {
    if (auto p = dynamic_cast<ParameterInt*>(Get(id)))
      return p;
    return KeepPlaceholder(new parameters_detail::Placeholder<ParameterInt, int>(
      static_cast<int>(id), PlaceholderName("INT", id), 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0));
  }

  ParameterFloat* GetFloat(IdEnum id) const
  {
    if (auto p = dynamic_cast<ParameterFloat*>(Get(id)))
      return p;
    return KeepPlaceholder(new parameters_detail::Placeholder<ParameterFloat, float>(
      static_cast<int>(id), PlaceholderName("FLOAT", id), 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f));
  }

  ParameterBool* GetBool(IdEnum id) const
  {
    if (auto p = dynamic_cast<ParameterBool*>(Get(id)))
      return p;
    return KeepPlaceholder(new parameters_detail::Placeholder<ParameterBool, bool>(
      static_cast<int>(id), PlaceholderName("BOOL", id), false));
  }

  ParameterEnum* GetEnum(IdEnum id) const
  {
    if (auto p = dynamic_cast<ParameterEnum*>(Get(id)))
      return p;
    // No enum in the program is this one, so IsEnum never matches.
    enum PlaceholderEnum : int
    {
      PLACEHOLDER_NONE = 0
    };
    return KeepPlaceholder(
      new parameters_detail::Placeholder<ParameterEnumTarget<PlaceholderEnum>, PlaceholderEnum>(
        static_cast<int>(id), PlaceholderName("ENUM", id), PLACEHOLDER_NONE));
  }

  // For each parameter of other: ours takes its value (and ranges) when we
  // hold the id, else a clone without callbacks is added.
  void SetValuesFrom(const Parameters& other)
  {
    for (const auto& [id, source] : other.mMap) {
      if (source == nullptr)
        continue;
      const auto it = mMap.find(id);
      if (it != mMap.end() && it->second != nullptr) {
        it->second->SetValueFrom(source);
      } else {
        std::unique_ptr<Parameter> clone(source->Clone());
        clone->ClearOnChangeCallbacks();
        Store(id, clone.release());
      }
    }
  }

  typename Map::iterator begin() { return mMap.begin(); }
  typename Map::iterator end() { return mMap.end(); }
  typename Map::const_iterator begin() const { return mMap.begin(); }
  typename Map::const_iterator end() const { return mMap.end(); }

  Map mMap;

private:
  static std::string PlaceholderName(const char* type, IdEnum id)
  {
    return std::string("UNKNOWN_SAFETY_") + type + "::" + std::to_string(static_cast<int>(id));
  }

  // Callers may keep a placeholder (a widget bound to it), so each one lives
  // as long as the set.
  template <typename P>
  P* KeepPlaceholder(P* placeholder) const
  {
    std::unique_ptr<Parameter> owned(placeholder);
    mPlaceholders.push_back(std::move(owned));
    return placeholder;
  }

  void Store(int id, Parameter* parameter)
  {
    std::unique_ptr<Parameter> owned(parameter);
    Parameter*& slot = mMap[id];
    if (slot != parameter)
      delete slot;
    slot = owned.release();
  }

  void CloneFrom(const Parameters& other)
  {
    for (const auto& [id, source] : other.mMap) {
      if (source == nullptr)
        continue;
      Parameter* clone = source->Clone();
      Store(id, clone);
      clone->ProcessOnChange();
    }
  }

  void DeleteAll()
  {
    for (auto& entry : mMap)
      delete entry.second;
    mMap.clear();
  }

  mutable std::vector<std::unique_ptr<Parameter>> mPlaceholders;
};

// Each parameter's diagnostic line followed by a line end, in map order.
template <typename IdEnum>
std::ostream& operator<<(std::ostream& os, const Parameters<IdEnum>& parameters)
{
  for (const auto& entry : parameters.mMap) {
    if (entry.second != nullptr)
      os << *entry.second << '\n';
  }
  return os;
}
