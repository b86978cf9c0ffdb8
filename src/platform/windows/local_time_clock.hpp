#pragma once

#include <cstdint>

namespace zl {

// The PC clock's tick count since local midnight, from Windows' local time
// (GetLocalTime, to the millisecond).
std::uint32_t TicksFromLocalTime();

}  // namespace zl
