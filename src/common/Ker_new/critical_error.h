#pragma once

#include <stdexcept>
#include <string>

// An error after which the program cannot go on: whoever catches it at the top
// shows its text and ends the program with exit code 1.
class critical_error : public std::runtime_error
{
public:
  explicit critical_error(const std::string& message) : std::runtime_error(message) {}
};
