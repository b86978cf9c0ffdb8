#pragma once

#include "console/runtime_error.hpp"

namespace zl {

// The places in the program where a store can fail, each with the fixed
// number its error line shows.
inline constexpr ProgramPosition kMenuChoiceStore{1284};
inline constexpr ProgramPosition kEndOfTurnPauseStore{3406};

}  // namespace zl
