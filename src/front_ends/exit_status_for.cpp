/*
 * Maps a run's ending to an exit status; only kRuntimeError gives failure.
 */
#include "front_ends/exit_status_for.hpp"

#include "options/exit_status.hpp"

namespace zl {

int ExitStatusFor(const Outcome& outcome) {
  return outcome.ending == Outcome::Ending::kRuntimeError ? kExitFailure : kExitSuccess;
}

}  // namespace zl
