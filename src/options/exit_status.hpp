#pragma once

namespace zl {

// The program's exit statuses, the same from every front end.
inline constexpr int kExitSuccess = 0;
// A run-time error ended the run, or the host could not run it.
inline constexpr int kExitFailure = 1;
// The command line (in a browser, the URL's ticks) asks for nothing it can do.
inline constexpr int kExitUsage = 2;

}  // namespace zl
