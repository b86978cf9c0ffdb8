#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/text_screen.hpp"
#include "platform/terminal/glyph_encoding.hpp"
#include "platform/terminal/terminal_traits.hpp"

namespace zl {

struct FrameGoal;

// Brings a terminal in step with a TextScreen. It remembers what the terminal
// shows and sends only what changed, in as few bytes as it finds: the
// cheapest cursor move (or the glyphs in between sent again), erasing runs of
// blanks where the erased cells come out exactly as drawn ones, and scrolling
// the text window where its rows moved up. Every cell is drawn in the one
// colour the screen holds (attribute 7), or in the terminal's own. The bytes
// go into a string the caller owns and writes.
class FrameRenderer {
 public:
  FrameRenderer();

  // What the terminal type can do beyond the common sequences.
  void SetTraits(const TerminalTraits& traits);
  // The terminal's size; the part of the grid it shows is at most 25 rows and
  // the screen's width. The next frame paints it whole.
  void SetVisibleArea(int rows, int columns);
  // Without colour, cells are drawn in the terminal's own colours.
  void SetColour(bool colour);
  // The glyphs in the terminal's character set (UTF-8 unless set).
  void SetGlyphs(const GlyphEncoding& glyphs);
  // The terminal's content and modes are unknown (first frame, after a
  // resume): the next frame clears it and sets everything afresh.
  void Invalidate();

  // Appends the bytes that make the terminal show `screen`, cursor included.
  void RenderFrame(const TextScreen& screen, std::string& out);
  // The bytes that hand the terminal back after a frame of `screen`: every
  // setting a frame may have made undone (colours, cursor shown), and the
  // cursor at the start of a fresh line below what the screen shows, where
  // a shell's prompt can follow, as after curses' endwin. They depend on no
  // state of the terminal: safe to write at any time after the frame.
  void RenderLeave(const TextScreen& screen, std::string& out) const;

  static constexpr std::size_t kCells =
      static_cast<std::size_t>(TextScreen::kHeight * TextScreen::kMaxWidth);

  // A cell as the terminal shows it: its glyph (by code, the blank glyphs as
  // ' ') and whether it is in the cells' colours (else the terminal's own).
  struct ShownCell {
    std::uint8_t code = ' ';
    bool cellColours = false;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
  };
  // Rows of cells compare as bytes.
  static bool SameCells(const ShownCell* a, const ShownCell* b, int count);

  using Cells = std::array<ShownCell, kCells>;

  struct Position {
    int row = 0;  // 0: unknown
    int column = 0;
    // A glyph went into the terminal's last column and the wrap it calls for
    // is pending: the cursor is at `column`, but only a carriage return or a
    // cursor position takes it on safely.
    bool atMargin = false;
    friend bool operator==(const Position&, const Position&) = default;
  };

  // What the terminal shows, as far as a frame needs it.
  struct Terminal {
    Cells cells{};
    Position cursor{};
    bool cellColoursSet = false;  // the current colours are the cells'
  };

 private:
  enum class CursorState : std::uint8_t { kUnknown, kHidden, kShown };

  void SetCursorVisible(bool visible, std::string& out);
  Position ShownCursor(const TextScreen& screen) const;
  // What the frame of `screen` must bring about; fills in `wanted_`.
  FrameGoal GoalFor(const TextScreen& screen);
  // The terminal's content unknown: clears it all, in the colours the
  // cells are then drawn on.
  void Clear(const FrameGoal& goal, std::string& out);
  // Paints the frame each way that may be shorter; sends the shortest.
  void PaintShortest(const FrameGoal& goal, std::string& out);

  TerminalTraits traits_{};
  bool colour_ = true;
  GlyphEncoding glyphs_;
  std::array<std::uint8_t, 256> shownCodes_{};  // each code as the terminal tells it
  int terminalRows_ = TextScreen::kHeight;
  int terminalColumns_ = TextScreen::kMaxWidth;
  bool known_ = false;
  Terminal terminal_{};
  Cells wanted_{};  // kept between frames: it is large
  CursorState cursorState_ = CursorState::kUnknown;
};

}  // namespace zl
