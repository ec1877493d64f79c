#pragma once

#include <functional>
#include <utility>

// Runs one function when the scope that holds the guard ends, whether the
// scope is left normally or by an exception.
class ScopedGuard
{
public:
  explicit ScopedGuard(std::function<void()> f) : mFunction(std::move(f)) {}
  ~ScopedGuard() { mFunction(); }

  ScopedGuard(ScopedGuard const&) = delete;
  ScopedGuard& operator=(ScopedGuard const&) = delete;

private:
  std::function<void()> mFunction;
};
