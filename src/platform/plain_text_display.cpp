/*
 * Writes each screen to a descriptor as lines of text, with a form feed line before every frame
 * but the first.
 */
#include "platform/plain_text_display.hpp"

#include "platform/cp437.hpp"
#include "platform/fd_io.hpp"

namespace zl {

void PlainTextDisplay::AppendFrame(const TextScreen& screen, std::string& out) {
  for (int row = 1; row <= TextScreen::kWindowRows; ++row) {
    const std::size_t rowStart = out.size();
    std::size_t textEnd = rowStart;
    for (int column = 1; column <= screen.width(); ++column) {
      out += GlyphUtf8(screen.At(row, column).code);
      // The end is kept in bytes, not columns, since a glyph may take several; cutting there drops
      // the row's trailing blanks.
      if (out.back() != ' ') {
        textEnd = out.size();
      }
    }
    out.resize(textEnd);
    out += '\n';
  }
}

void PlainTextDisplay::Send(const TextScreen& screen) {
  frame_.clear();
  if (!first_) {
    frame_ += "\f\n";
  }
  first_ = false;
  AppendFrame(screen, frame_);
  WriteAll(fd_, frame_);
}

void PlainTextDisplay::Finish(const TextScreen& screen) {
  Send(screen);
}

}  // namespace zl
