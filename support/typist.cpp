/*
 * Invents keyboard input for a program from what its screen shows. Locate recognises the prompt
 * from the text rows and the cursor, and Line draws a weighted reply for that place: an expected
 * answer, a near miss, a number too large, or free text. Free glues together pieces that Piece
 * picks among words, control keys, escape sequences and UTF-8, well-formed or broken.
 * TowardsTheEnd gives a fixed reply instead. None of them adds an Enter after the reply.
 */
#include "support/typist.hpp"

#include <array>

#include "platform/core/cp437.hpp"

namespace zl::support {
namespace {

// A row as the characters' codes, untrimmed.
std::string RowCodes(const zl::TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.width(); ++column) {
    text += static_cast<char>(screen.At(row, column).code);
  }
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr stops at the end of a short text, which then compares unequal instead of failing.
  return text.substr(0, prefix.size()) == prefix;
}

// Besides arrow, editing and function keys in their several encodings, this holds things a
// terminal sends unasked or in answer: paste brackets, mouse reports, device attributes and a
// cursor position. The array size has to follow the list, since a larger one would leave empty
// entries to be drawn.
constexpr std::array<std::string_view, 48> kKeySequences = {
    "\x1b[A",    "\x1b[B",     "\x1b[C",    "\x1b[D",    "\x1bOA",       "\x1bOB",    "\x1bOC",
    "\x1bOD",    "\x1b[H",     "\x1b[F",    "\x1bOH",    "\x1bOF",       "\x1b[1~",   "\x1b[2~",
    "\x1b[3~",   "\x1b[4~",    "\x1b[5~",   "\x1b[6~",   "\x1bOP",       "\x1bOQ",    "\x1bOR",
    "\x1bOS",    "\x1b[15~",   "\x1b[17~",  "\x1b[18~",  "\x1b[19~",     "\x1b[20~",  "\x1b[21~",
    "\x1b[23~",  "\x1b[24~",   "\x1b[1;5D", "\x1b[1;2A", "\x1b[1;3C",    "\x1b[1;5P", "\x1b[3;5~",
    "\x1b[[A",   "\x1b[[E",    "\x1b[3$",   "\x1b[Z",    "\x1bO5D",      "\x1bOM",    "\x1b[200~",
    "\x1b[201~", "\x1b[?1;2c", "\x1b[2;1R", "\x1b[M !!", "\x1b[<0;5;5M", "\x1b[1;2D",
};

// Kept apart from the table above so that Left, which moves back into text already typed, comes up
// more often than other keys.
constexpr std::array<std::string_view, 6> kLeftArrows = {
    "\x1b[D", "\x1bOD", "\x1b[1;5D", "\x1bO5D", "\x1b[1;2D", "\x1b[5D",
};

constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?'\"-+*/&()[]{}<>=_#%@$";

// Other spellings of numbers at or near the menu's choices: spaces, signs, BASIC's hexadecimal and
// octal prefixes, exponents, fractions, quotes and trailing text.
constexpr std::array<std::string_view, 16> kMenuVariants = {
    " 3", "3.0", "&H3", "+2",  "01",   "2,1", "1 junk", "4",
    "0",  "-1",  "&O2", "3e0", ".3e1", "2.5", "1d0",    "\"2\"",
};

// Mostly magnitudes beyond a 32-bit float, whose limit is about 3.4e38; 3.5e38 lies just past it.
constexpr std::array<std::string_view, 7> kOverflows = {
    "1e39",        "-1E39", "4e38", "1D40", "3.5e38", "999999999999999999999999999999999999999999",
    "-&H7FFF1e39",
};

// Near misses of "end": spaces, capitals, quotes, a second field and a missing letter.
constexpr std::array<std::string_view, 6> kEndVariants = {
    " end", "end ", "END", "\"end\"", "end,more", "en",
};

}  // namespace

std::string_view NameOf(Where where) {
  switch (where) {
    case Where::kPause:
      return "a pause";
    case Where::kUserName:
      return "the user name";
    case Where::kMenu:
      return "the menu";
    case Where::kScientistQuestion:
      return "a question to Zorbi";
    case Where::kAssistantsQuestion:
      return "a question to A and B";
    case Where::kTurnEnd:
      return "the end of A's and B's turn";
  }
  return "?";
}

// The first row alone settles the user name and the end of a turn. The menu and the questions also
// need the cursor on the first prompt row, and whatever fits nothing is treated as a pause.
Where Locate(const zl::TextScreen& screen) {
  const std::string first = RowCodes(screen, 1);
  if (StartsWith(first, "What is your user name")) {
    return Where::kUserName;
  }
  if (StartsWith(first, "A says: ")) {
    return Where::kTurnEnd;
  }
  // The menu and the questions wait at the first prompt of their screen;
  // the pauses on the same screens come after it.
  int firstPrompt = 0;
  // Rows count from 1, so 0 can stand for "no prompt yet" and also ends the loop at the first
  // match.
  for (int row = 1; row <= zl::TextScreen::kWindowRows && firstPrompt == 0; ++row) {
    if (StartsWith(RowCodes(screen, row), "? ")) {
      firstPrompt = row;
    }
  }
  // The first row stays the same after an answer: with the first prompt on row 8 and the cursor on
  // row 12, a screen that still opens with the menu is waiting at a pause.
  if (firstPrompt == 0 || screen.cursorRow() != firstPrompt) {
    return Where::kPause;
  }
  if (StartsWith(first, "Input 1 to open a port")) {
    return Where::kMenu;
  }
  if (StartsWith(first, "What will you ask the all mighty Zorbi")) {
    return Where::kScientistQuestion;
  }
  if (StartsWith(first, "What will you ask the A & B")) {
    return Where::kAssistantsQuestion;
  }
  return Where::kPause;
}

// U+20AC takes the three-byte branch and becomes E2 82 AC. Surrogates and values above U+10FFFF
// are not refused, so callers have to keep them out.
void AppendUtf8(char32_t codePoint, std::string& out) {
  const auto put = [&out](char32_t bits) {
    out += static_cast<char>(static_cast<std::uint8_t>(bits));
  };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

// Makes no random draw, so the same place gets the same reply each time.
std::string Typist::TowardsTheEnd(Where where) {
  switch (where) {
    case Where::kMenu:
      return "3";
    case Where::kScientistQuestion:
    case Where::kAssistantsQuestion:
      return "end";
    default:
      return "";
  }
}

std::string Typist::Line(Where where) {
  // One roll from 0 to 99 is compared with rising limits, so each share is the gap to the limit
  // before: in the menu, 64 to 70 gives "3", 7 in 100. Changing one limit also changes the share
  // after it.
  const std::uint32_t roll = Below(100);
  switch (where) {
    case Where::kMenu:
      if (roll < 32) {
        return "1";
      }
      if (roll < 64) {
        return "2";
      }
      if (roll < 71) {
        return "3";
      }
      if (roll < 74) {
        return Overflow();
      }
      if (roll < 86) {
        return std::string(kMenuVariants[Below(kMenuVariants.size())]);
      }
      return Free();
    case Where::kScientistQuestion:
    case Where::kAssistantsQuestion:
      // 14 in 100 end the questions, 4 nearly do, and the other 82 are free text.
      if (roll < 14) {
        return "end";
      }
      if (roll < 18) {
        return std::string(kEndVariants[Below(kEndVariants.size())]);
      }
      return Free();
    case Where::kTurnEnd:
      if (roll < 3) {
        return Overflow();
      }
      // An empty line is the likeliest fixed reply here, 37 in 100.
      if (roll < 40) {
        return "";
      }
      if (roll < 55) {
        return std::string(kMenuVariants[Below(kMenuVariants.size())]);
      }
      return Free();
    case Where::kUserName:
      if (roll < 50) {
        std::string name;
        Word(name);
        return name;
      }
      return Free();
    case Where::kPause:
      if (roll < 45) {
        return "";
      }
      return Free();
  }
  return Free();
}

std::string Typist::Overflow() {
  return std::string(kOverflows[Below(kOverflows.size())]);
}

// Takes 0 to 8 pieces, so the result can be empty. A long run, when drawn, comes first, and the
// pieces then land behind an already long line.
std::string Typist::Free() {
  std::string out;
  if (Chance(5)) {
    LongRun(out);
  }
  const std::uint32_t pieces = Below(9);
  for (std::uint32_t i = 0; i < pieces; ++i) {
    Piece(out);
  }
  return out;
}

// Pieces follow each other without a separator, so one that stops in mid-sequence or mid-character
// takes in the first bytes of the next. The limits add up as in Line: 28 in 100 are words, 12
// valid sequences, 12 editing keys.
void Typist::Piece(std::string& out) {
  const std::uint32_t roll = Below(100);
  if (roll < 28) {
    Word(out);
  } else if (roll < 38) {
    out += ' ';
  } else if (roll < 46) {
    RandomBytes(out);
  } else if (roll < 52) {
    // The control characters people type by accident: ^C ^Z ^D ^S ^\ ^Q,
    // TAB, LF, ^A and NUL.
    constexpr std::array<char, 10> kControls = {3, 26, 4, 19, 28, 17, 9, 10, 1, 0};
    // One of these is NUL, which a std::string holds like any other byte; the text must be passed
    // on by its size, not as a C string.
    out += kControls[Below(kControls.size())];
  } else if (roll < 64) {
    ValidSequence(out);
  } else if (roll < 72) {
    BrokenSequence(out);
  } else if (roll < 82) {
    ValidUtf8(out);
  } else if (roll < 88) {
    BrokenUtf8(out);
  } else {
    Editing(out);
  }
}

void Typist::Word(std::string& out) {
  const std::uint32_t length = 1 + Below(12);
  for (std::uint32_t i = 0; i < length; ++i) {
    out += kLetters[Below(kLetters.size())];
  }
}

void Typist::RandomBytes(std::string& out) {
  const std::uint32_t length = 1 + Below(8);
  for (std::uint32_t i = 0; i < length; ++i) {
    out += static_cast<char>(AnyByte());
  }
}

void Typist::ValidSequence(std::string& out) {
  const std::uint32_t roll = Below(10);
  if (roll < 7) {
    out += kKeySequences[Below(kKeySequences.size())];
  } else if (roll < 9) {
    // Alt with a key: ESC, then the key.
    out += '\x1b';
    // kLetters contains '[' and 'O', so now and then this opens a CSI or SS3 sequence that the
    // next piece continues.
    out += kLetters[Below(kLetters.size())];
  } else {
    out += kLeftArrows[Below(kLeftArrows.size())];
  }
}

void Typist::BrokenSequence(std::string& out) {
  constexpr std::string_view kParameters = "0123456789;:<=>?";
  switch (Below(7)) {
    case 0: {
      // CSI cut off by a byte that cannot belong to it (a control, ESC, CR,
      // a UTF-8 byte).
      out += "\x1b[";
      const std::uint32_t length = Below(10);
      for (std::uint32_t i = 0; i < length; ++i) {
        out += kParameters[Below(kParameters.size())];
      }
      const std::uint8_t breaker = AnyByte();
      // Bytes from 0x20 to 0x7E could continue or properly finish the sequence, so they are
      // replaced by ESC: 'A' becomes 0x1B, while a TAB stays.
      out += static_cast<char>(breaker < 0x20 || breaker >= 0x7F ? breaker : 0x1B);
      break;
    }
    case 1:
      out += "\x1bO";
      // With any byte allowed, this can also hit a real key, such as 'A' for Up.
      out += static_cast<char>(AnyByte());
      break;
    case 2:
      out += "\x1b[[";
      out += static_cast<char>(AnyByte());
      break;
    case 3: {
      // Longer than any key: the decoder gives up on it.
      out += "\x1b[";
      const std::uint32_t length = 60 + Below(70);
      for (std::uint32_t i = 0; i < length; ++i) {
        out += kParameters[Below(kParameters.size())];
      }
      if (Chance(70)) {
        // '@' plus 0 to 62 covers 0x40 to 0x7E, the bytes that may end a CSI sequence. Without it
        // the sequence stays open for the next piece.
        out += static_cast<char>('@' + Below(63));
      }
      break;
    }
    case 4:
      // Intermediate bytes, and parameters after them.
      out += "\x1b[";
      // A space plus 0 to 15 gives 0x20 to 0x2F, the intermediate bytes, which by the standard
      // come after the parameters.
      out += static_cast<char>(' ' + Below(16));
      out += kParameters[Below(kParameters.size())];
      out += static_cast<char>('@' + Below(63));
      break;
    case 5:
      // Alt with a non-ASCII character.
      out += '\x1b';
      // 0xA0 to 0x79F, which all take two bytes in UTF-8.
      AppendUtf8(0xA0 + Below(0x700), out);
      break;
    default:
      // ESC ESC: Esc, then whatever the second one starts.
      out += "\x1b\x1b";
      out += static_cast<char>(AnyByte());
      break;
  }
}

void Typist::ValidUtf8(std::string& out) {
  switch (Below(6)) {
    case 0:
    case 1:
    case 2:
      // A character with a code-page-437 glyph.
      out += zl::GlyphUtf8(static_cast<std::uint8_t>(1 + Below(255)));
      break;
    case 3: {
      // Reaches U+FFFD at most, leaving out the noncharacters U+FFFE and U+FFFF. Surrogates have
      // no valid UTF-8 form, so they turn into U+FFFD to keep this piece well-formed.
      char32_t codePoint = 0xA0 + Below(0xFFFE - 0xA0);
      if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
        codePoint = 0xFFFD;
      }
      AppendUtf8(codePoint, out);
      break;
    }
    case 4:
      // 0x10000 to 0x10FFFF, the whole range of four-byte characters.
      AppendUtf8(0x10000 + Below(0x100000), out);
      break;
    default: {
      // Well-formed but awkward as text: three C1 controls, the no-break space, the byte order
      // mark and the line separator.
      constexpr std::array<char32_t, 6> kOdd = {0x80, 0x9B, 0x9F, 0xA0, 0xFEFF, 0x2028};
      AppendUtf8(kOdd[Below(kOdd.size())], out);
      break;
    }
  }
}

void Typist::BrokenUtf8(std::string& out) {
  // By kind: characters cut short, stray continuation bytes, overlong forms, a surrogate, values
  // above U+10FFFF, a byte UTF-8 never uses, and a lead byte interrupted by a Left arrow.
  constexpr std::array<std::string_view, 14> kBroken = {
      "\xC3",         "\xE2\x82",         "\xF0\x9F\x98",
      "\x80",         "\xBF\xBF",         "\xC0\x80",
      "\xC1\xBF",     "\xE0\x80\xAF",     "\xF0\x80\x80\x80",
      "\xED\xA0\x80", "\xF5\x80\x80\x80", "\xF4\x90\x80\x80",
      "\xFE",         "\xE2\x1b[D",
  };
  out += kBroken[Below(kBroken.size())];
  if (Chance(30)) {
    // 0xF5 to 0xFF, none of which occurs in UTF-8.
    out += static_cast<char>(static_cast<std::uint8_t>(0xF5 + Below(11)));
  }
}

void Typist::Editing(std::string& out) {
  switch (Below(6)) {
    case 0:
      out.append(1 + Below(4), '\x7f');
      break;
    case 1:
      out += '\b';
      break;
    case 2:
      out += static_cast<char>(erase_);
      break;
    case 3:
      // Esc erases the line; the ESC after it starts a Left arrow.
      out += "\x1b\x1b[D";
      break;
    case 4:
      out += "\x1b\x1b";
      // Esc, then ESC with a character, the form Alt with a key takes.
      out += kLetters[Below(kLetters.size())];
      break;
    default:
      out += kLeftArrows[Below(kLeftArrows.size())];
      break;
  }
}

void Typist::LongRun(std::string& out) {
  // 256 to 425 characters. The code page glyphs mixed in take more than one byte each, so the
  // count in bytes can be higher than the count in characters.
  const std::uint32_t length = 256 + Below(170);
  for (std::uint32_t i = 0; i < length; ++i) {
    if (Chance(3)) {
      out += zl::GlyphUtf8(static_cast<std::uint8_t>(128 + Below(127)));
    } else {
      out += kLetters[Below(kLetters.size())];
    }
  }
}

}  // namespace zl::support
