/*
 * Builds each frame in a buffer kept between calls and hands it to the port in one write, with the
 * separator in front of every frame but the first.
 */
#include "platform/terminal/plain_text_display.hpp"

#include "console/row_text.hpp"
#include "platform/core/frame_separator.hpp"

namespace zl {

void PlainTextDisplay::AppendFrame(const TextScreen& screen, std::string& out,
                                   const GlyphEncoding& glyphs) {
  for (int row = 1; row <= TextScreen::kWindowRows; ++row) {
    // Trailing blanks are dropped.
    const int last = LastColumnWithText(screen, row, screen.width());
    for (int column = 1; column <= last; ++column) {
      out += glyphs.Bytes(screen.At(row, column).code);
    }
    out += '\n';
  }
}

void PlainTextDisplay::Send(const TextScreen& screen) {
  frame_.clear();
  if (!first_) {
    frame_ += kFrameSeparator;
  }
  // Cleared before the write, so when the port throws, the next frame still starts with the
  // separator.
  first_ = false;
  AppendFrame(screen, frame_, glyphs_);
  out_.Write(frame_);
}

void PlainTextDisplay::Finish(const TextScreen& screen) {
  Send(screen);
}

}  // namespace zl
