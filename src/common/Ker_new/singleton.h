#pragma once

// One process-wide instance of T, created on first use (thread-safe static
// initialisation) and destroyed at process exit.
template <typename T>
class Singleton
{
public:
  static T* GetInstance()
  {
    static T instance;
    return &instance;
  }
};
