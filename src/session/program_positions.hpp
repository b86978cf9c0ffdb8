#pragma once

#include "console/runtime_error.hpp"

namespace zl {

// The places in the program that store a number, each with the fixed number
// its error line would show. Only the two stores of typed numbers can fail in
// practice; the others store small whole numbers.
inline constexpr ProgramPosition kMenuChoiceStore{1284};
inline constexpr ProgramPosition kScientistAnswerStore{2051};
inline constexpr ProgramPosition kSlipTargetStore{2870};
inline constexpr ProgramPosition kPraiseOfAStore{2937};
inline constexpr ProgramPosition kPraiseOfBStore{3085};
inline constexpr ProgramPosition kEndOfTurnPauseStore{3406};
inline constexpr ProgramPosition kSlipTargetResetStore{3433};

}  // namespace zl
