#pragma once

#include "program/program.hpp"

namespace zl {

// The status a front end ends with after a run: 1 after a run-time error,
// 0 after menu choice 3 or at the end of input (options/exit_status.hpp).
int ExitStatusFor(const Outcome& outcome);

}  // namespace zl
