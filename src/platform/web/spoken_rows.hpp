#pragma once

#include <string>
#include <vector>

namespace zl {

// The rows of the text window that a screen reader should announce: those
// that `now` shows and `before` did not. Both hold the window's rows as
// text, trailing blanks dropped. The program only writes below what it
// wrote before, scrolling the window up, or clears it and starts again, so
// `now` is taken as `before` moved up by the fewest rows that keep every row
// it wrote before, or else as new throughout.
std::vector<std::string> SpokenRows(const std::vector<std::string>& before,
                                    const std::vector<std::string>& now);

}  // namespace zl
