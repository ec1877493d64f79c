#pragma once

// Pi in single precision, as the brushes' shape and fade curves use it.
constexpr float kPi = 3.1415927f;
