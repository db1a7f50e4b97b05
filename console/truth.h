// Truth values of the system's queries and tests: 16-bit integers, -1 true, 0 false.
#pragma once

#include <cstdint>

namespace console {

using truth = int16_t;
inline constexpr truth kTrue = -1;
inline constexpr truth kFalse = 0;
inline constexpr truth truthof(bool b) {
  return b ? kTrue : kFalse;
}

}  // namespace console
