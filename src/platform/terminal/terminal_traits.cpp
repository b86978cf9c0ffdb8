/*
 * Looks up a terminal type by its exact name in a table fixed at compile time, where families of
 * names share one set of traits. The list of names is derived from the same table, so a new row
 * there shows up in both functions.
 */
#include "platform/terminal/terminal_traits.hpp"

#include <array>

namespace zl {
namespace {

struct Known {
  std::string_view name;
  TerminalTraits traits;
};

// Traits left out of an initializer keep their default of false, here and in the sets below.
constexpr TerminalTraits kXterm{.backColourErase = true,
                                .rowAndColumnMoves = true,
                                .eraseCharacters = true,
                                .scrollUp = true,
                                .marginWrapDelayed = true};
// The same as kXterm but without scrollUp.
constexpr TerminalTraits kLinuxVirtualConsole{.backColourErase = true,
                                              .rowAndColumnMoves = true,
                                              .eraseCharacters = true,
                                              .marginWrapDelayed = true};
// screen and tmux erase in the terminal's own background: no bce.
constexpr TerminalTraits kMultiplexer{
    .rowAndColumnMoves = true, .scrollUp = true, .marginWrapDelayed = true};
constexpr TerminalTraits kVt100{.marginWrapDelayed = true};

// Whole names only: a family's names differ (xterm-color has neither bce nor
// VPA, xterm has both).
constexpr std::array kKnown{
    Known{"xterm", kXterm},
    Known{"xterm-256color", kXterm},
    Known{"rxvt-unicode", kXterm},
    Known{"rxvt-unicode-256color", kXterm},
    Known{"linux", kLinuxVirtualConsole},
    Known{"screen", kMultiplexer},
    Known{"screen-256color", kMultiplexer},
    Known{"tmux", kMultiplexer},
    Known{"tmux-256color", kMultiplexer},
    Known{"vt100", kVt100},
    Known{"vt102", kVt100},
    Known{"vt220", kVt100},
};

// Copied at compile time into an array of its own, because a span of names needs them side by side
// and not inside the rows.
constexpr std::array kKnownNames = [] {
  std::array<std::string_view, kKnown.size()> names{};
  for (std::size_t row = 0; row < kKnown.size(); ++row) {
    names[row] = kKnown[row].name;
  }
  return names;
}();

}  // namespace

TerminalTraits TraitsForTerm(std::string_view term) {
  for (const Known& known : kKnown) {
    if (term == known.name) {
      return known.traits;
    }
  }
  // No row matched, as with "xterm-color" or an empty name: every trait is false.
  return TerminalTraits{};
}

std::span<const std::string_view> KnownTermNames() {
  // The array lives as long as the program, so the span stays valid for the caller.
  return kKnownNames;
}

}  // namespace zl
