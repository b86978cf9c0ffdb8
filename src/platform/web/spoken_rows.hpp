#pragma once

#include <string>
#include <string_view>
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

// A row as a screen reader should read it: without the rules drawn of
// characters (runs of "-", "_" or "=", every "|", box-drawing lines), which
// it would read out one character at a time. A single hyphen or minus stays.
// Empty where the row held nothing else.
std::string WithoutRules(std::string_view row);

}  // namespace zl
