/*
 * Turns each screen into lines of text in the given glyph encoding and writes them from one reused
 * buffer, with a form feed line between frames. Finish sends its screen as one more frame.
 */
#include "platform/posix/plain_text_display.hpp"

#include <unistd.h>

#include "platform/posix/fd_io.hpp"

namespace zl {

PlainTextDisplay::PlainTextDisplay(int fd, const GlyphEncoding& glyphs)
    : fd_(fd),
      destination_(::isatty(fd) == 1 ? "the terminal" : "standard output"),
      glyphs_(glyphs) {}

void PlainTextDisplay::AppendFrame(const TextScreen& screen, std::string& out,
                                   const GlyphEncoding& glyphs) {
  for (int row = 1; row <= TextScreen::kWindowRows; ++row) {
    // Codes 0 and 32 both show as a blank; trailing ones are dropped.
    int last = screen.width();
    // The bound is tested first so that column 0 is never read; a blank row ends with last at 0
    // and gives only its newline.
    while (last > 0 && (screen.At(row, last).code == ' ' || screen.At(row, last).code == 0)) {
      --last;
    }
    for (int column = 1; column <= last; ++column) {
      out += glyphs.Bytes(screen.At(row, column).code);
    }
    out += '\n';
  }
}

void PlainTextDisplay::Send(const TextScreen& screen) {
  frame_.clear();
  if (!first_) {
    frame_ += "\f\n";
  }
  first_ = false;
  AppendFrame(screen, frame_, glyphs_);
  WriteAll(fd_, frame_, destination_);
}

void PlainTextDisplay::Finish(const TextScreen& screen) {
  Send(screen);
}

}  // namespace zl
