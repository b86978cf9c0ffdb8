#pragma once

#include <string>

#include "platform/terminal/display.hpp"
#include "platform/terminal/glyph_encoding.hpp"
#include "platform/terminal/output_port.hpp"

namespace zl {

// The screen as plain text, for output that is not a terminal: at every
// line the program waits for, and once at the end, the text window (rows 1
// to 24, trailing blanks of each row dropped) in the glyphs' character set
// (UTF-8 unless given). Frames are separated
// by a line holding a single form feed. No escape sequence is ever written.
class PlainTextDisplay final : public Display {
 public:
  explicit PlainTextDisplay(OutputPort& out, const GlyphEncoding& glyphs = {})
      : out_(out), glyphs_(glyphs) {}

  void LineStarts(const TextScreen& screen) override { Send(screen); }
  void Finish(const TextScreen& screen) override;

  // One frame's text, separator not included.
  static void AppendFrame(const TextScreen& screen, std::string& out,
                          const GlyphEncoding& glyphs = {});

 private:
  void Send(const TextScreen& screen);

  OutputPort& out_;
  GlyphEncoding glyphs_;
  bool first_ = true;
  std::string frame_;
};

}  // namespace zl
