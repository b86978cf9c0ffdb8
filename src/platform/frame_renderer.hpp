#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/text_screen.hpp"
#include "platform/character_set.hpp"

namespace zl {

// Brings a terminal in step with a TextScreen. It remembers what the terminal
// shows and sends only the cells that changed, moving the terminal's cursor
// only where the next changed cell is not under it. Every cell is drawn in the
// one colour the screen holds (attribute 7), or in the terminal's own. (To bring the cursor a few
// cells on along its row, it may send those cells' glyphs again when that is shorter than a move.)
// The bytes go into a string the caller owns and writes.
class FrameRenderer {
 public:
  // The part of the grid the terminal can show: at most 25 rows and the
  // screen's width. The next frame paints it whole.
  void SetVisibleArea(int rows, int columns);
  // Without colour, cells are drawn in the terminal's own colours.
  void SetColour(bool colour) { colour_ = colour; }
  // The glyphs in the terminal's character set (UTF-8 unless set).
  void SetGlyphs(const GlyphEncoding& glyphs) { glyphs_ = glyphs; }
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

  // Undoes every terminal setting a frame may have made; safe at any time.
  static constexpr const char* kRestoreSequence = "\x1b[0m\x1b[?25h";

 private:
  struct Position {
    int row = 0;  // 0: unknown
    int column = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };
  enum class CursorState : std::uint8_t { kUnknown, kHidden, kShown };

  void MoveTo(Position to, std::string& out);
  void SetCellColours(std::string& out);
  void SetCursorVisible(bool visible, std::string& out);
  Position ShownCursor(const TextScreen& screen) const;

  bool colour_ = true;
  GlyphEncoding glyphs_;
  int rows_ = TextScreen::kHeight;
  int columns_ = TextScreen::kMaxWidth;
  bool known_ = false;
  // The code of each cell as the terminal shows it; all in the one colour.
  std::array<std::uint8_t, static_cast<std::size_t>(TextScreen::kHeight* TextScreen::kMaxWidth)>
      shown_{};
  Position cursor_{};
  bool cellColoursSet_ = false;  // the terminal is set to the cells' colours
  CursorState cursorState_ = CursorState::kUnknown;
};

}  // namespace zl
