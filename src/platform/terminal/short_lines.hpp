#pragma once

#include <string>
#include <string_view>

namespace zl {

// A frame's bytes rewritten, with the same effect on a VT terminal, for a
// console that does not carry out the sequences itself but keeps every
// character it is sent in a cell of its buffer, escape sequences included,
// and passes the cells on to a terminal that does (wine's console, in a
// terminal). Such a console breaks a line of its own, with a CR LF of its
// own, wherever its cells fill a row, and handles CR, LF and BS itself; so
// here no line of the stream reaches the console's width, every line ends
// with a cursor move to the top left before its LF (a line feed there never
// scrolls, and the console sees no blank end to erase instead of drawing
// it), and the cursor is put back where it was after it. CR and BS become
// the cursor moves they are (CHA 1, CUB 1).
//
// What it keeps the same: one-column UTF-8 glyphs; CR, LF (off the bottom
// margins) and BS; the control sequences CUP, CUU, CUD, CUF, CUB, VPA,
// CHA, DECSTBM, and those that leave the cursor (SGR, EL, ED, ECH, SU,
// modes). Anything whose effect it cannot keep is refused, by a
// std::logic_error, rather than sent changed: other control characters
// (TAB, ...) and escape sequences (ESC 7 and ESC 8, ...), wide or
// zero-width characters, a glyph that wraps past the last column, a line
// feed that scrolls, a vertical relative move inside a scroll region, and
// anything that depends on the cursor's place after a line had to be
// broken while that place was not known.
class ShortLines {
 public:
  // The console's window: each line stays shorter than its width.
  void SetSize(int rows, int columns) {
    height_ = rows;
    width_ = columns;
  }

  // `frame` as it goes to the console; the state carries over from one frame
  // to the next, as the console's does.
  std::string Rewrite(std::string_view frame);

  // What `leave` (bytes that hand the terminal back, written after whatever
  // frame came last) becomes: the same on a fresh line of the console.
  static std::string OnFreshLine(std::string_view leave);

 private:
  struct Cursor {
    int row = 0;  // 0: not known
    int column = 0;
  };

  void Append(std::string_view element, std::string& out);
  void DrawBlankEnd(std::string& out);
  void BreakLine(std::string& out);
  void Track(std::string_view element);
  void TrackSequence(std::string_view sequence);
  bool InScrollRegion() const { return top_ != 1 || bottom_ != height_; }
  // The move that puts the cursor where it is.
  std::string CursorBack() const;

  int height_ = 25;
  int width_ = 80;
  int top_ = 1;  // the scroll region
  int bottom_ = 25;
  int cells_ = -1;  // characters on the console's current line; -1: not known
  bool endsBlank_ = false;
  // A line was broken while the cursor's place was not known: the
  // terminal's cursor is elsewhere until a move puts it in a known place.
  bool lost_ = false;
  Cursor cursor_;
};

}  // namespace zl
