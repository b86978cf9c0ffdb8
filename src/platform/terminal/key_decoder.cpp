#include "platform/terminal/key_decoder.hpp"

#include <utility>

#include "platform/core/cp437.hpp"

namespace zl {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;
// An X10 mouse report: ESC [ M, then the button, the column and the row.
constexpr std::uint8_t kMouseReportBytes = 3;

// No keyboard sends anything near this long; the bound only keeps a flood of
// parameter bytes from holding the decoder in one sequence without end.
constexpr std::uint8_t kMaxSequenceBytes = 64;

constexpr bool IsParameter(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3F;
}
constexpr bool IsIntermediate(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}
constexpr bool IsFinal(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and ESC X (SOS) open a
// string that runs to ST (ESC and a backslash), BEL or a cancelling CAN or SUB.
constexpr bool OpensControlString(std::uint8_t b) {
  return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X';
}
constexpr bool IsDigit(std::uint8_t b) {
  return b >= '0' && b <= '9';
}
constexpr bool IsContinuation(std::uint8_t b) {
  return b >= 0x80 && b <= 0xBF;
}
// 0xC0, 0xC1 and 0xF5 to 0xF7 can only start overlong or out-of-range forms;
// they are taken as leads all the same so that the whole bad form becomes one
// key, instead of one key per byte.
constexpr bool IsLead(std::uint8_t b) {
  return b >= 0xC0 && b <= 0xF7;
}

}  // namespace

Key KeyForTypedCharacter(char32_t character) {
  if (character >= 0x80) {
    return KeyForCodePoint(character);
  }
  if (character == 0) {
    return Key::NoCode();
  }
  if (character == kDel || character == kBackspaceCode) {
    return Key::Character(kBackspaceCode);
  }
  return Key::Character(static_cast<std::uint8_t>(character));
}

KeyDecoder::KeyDecoder(Options options) : options_(options) {}

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes, std::vector<Key>& keys) {
  for (const std::uint8_t byte : bytes) {
    TakeByte(byte, keys);
  }
}

bool KeyDecoder::Pending() const {
  return state_ != State::kGround;
}

void KeyDecoder::FinishPending(std::vector<Key>& keys) {
  switch (state_) {
    case State::kGround:
    case State::kSkip:  // its key went out when it grew too long
      break;
    case State::kEscape:
      keys.push_back(Key::Character(kEscapeCode));
      break;
    case State::kCsi:
    case State::kLinuxFunction:
    case State::kSs3:
    case State::kUtf8:
    case State::kControlString:
    case State::kStringEscape:
    case State::kMouse:
      // Cut off: still one key, so that the letters of a slow sequence are
      // never typed into the line.
      keys.push_back(Key::NoCode());
      break;
  }
  state_ = State::kGround;
}

// The one way in for every byte, so that the line-end rule of a file or pipe
// holds in every state: there a "\n" or "\r" can belong to no sequence. It
// breaks the open one, as any byte that cannot continue it does, and ends
// the line.
void KeyDecoder::TakeByte(std::uint8_t byte, std::vector<Key>& keys) {
  const bool afterCarriageReturn = std::exchange(afterCarriageReturn_, false);
  if (options_.newlineIsEnter && (byte == '\n' || byte == '\r')) {
    if (state_ != State::kGround && state_ != State::kSkip) {
      keys.push_back(Key::NoCode());
    }
    state_ = State::kGround;
    if (byte == '\r' || !afterCarriageReturn) {
      keys.push_back(Key::Character(kEnterCode));
    }
    afterCarriageReturn_ = byte == '\r';
    return;
  }
  switch (state_) {
    case State::kGround:
      Ground(byte, keys);
      break;
    case State::kEscape:
      Escape(byte, keys);
      break;
    case State::kCsi:
      Csi(byte, keys);
      break;
    case State::kLinuxFunction:
      LinuxFunction(byte, keys);
      break;
    case State::kSs3:
      Ss3(byte, keys);
      break;
    case State::kUtf8:
      Utf8(byte, keys);
      break;
    case State::kControlString:
      ControlString(byte, keys);
      break;
    case State::kStringEscape:
      StringEscape(byte, keys);
      break;
    case State::kMouse:
      Mouse(byte, keys);
      break;
    case State::kSkip:
      Skip(byte, keys);
      break;
  }
}

void KeyDecoder::Ground(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte == kEsc) {
    state_ = State::kEscape;
    sequenceLength_ = 1;
  } else if (byte >= 0x80) {
    if (IsLead(byte)) {
      StartUtf8(byte, false);
    } else {
      keys.push_back(Key::NoCode());  // a stray continuation byte, or 0xF8 to 0xFF
    }
  } else if (byte == options_.eraseByte && byte < 0x20 && byte != 0 && byte != kEnterCode) {
    // The erase byte is only looked at here, after ESC, CR, 0 (termios for
    // "none") and the UTF-8 bytes, and only as a control byte, so no setting
    // of it can break those keys or make a letter unusable.
    keys.push_back(Key::Character(kBackspaceCode));
  } else {
    keys.push_back(KeyForTypedCharacter(byte));
  }
}

void KeyDecoder::Escape(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte == kEsc) {
    // Esc pressed twice quickly: the first is a key, the second may still
    // begin a sequence.
    keys.push_back(Key::Character(kEscapeCode));
    sequenceLength_ = 1;
  } else if (byte == '[') {
    state_ = State::kCsi;
    sequenceLength_ = 2;
    intermediate_ = false;
    afterDigit_ = false;
  } else if (byte == 'O') {
    state_ = State::kSs3;
    sequenceLength_ = 2;
  } else if (OpensControlString(byte)) {
    // A terminal's reply to some program's query can come late, after that
    // program ended: the whole string is one key, its payload no typing.
    // Typed alone, as Alt with a key, it ends at the Esc delay.
    state_ = State::kControlString;
  } else if (IsLead(byte)) {
    StartUtf8(byte, true);
  } else {
    // Alt with a key: the terminal's ESC prefix. Control bytes are taken too
    // (Alt-Enter, Alt-Backspace, the Linux console's ESC TAB for Shift-Tab).
    Finish(Key::NoCode(), keys);
  }
}

void KeyDecoder::Csi(std::uint8_t byte, std::vector<Key>& keys) {
  if (IsFinal(byte)) {
    if (byte == '[' && sequenceLength_ == 2) {
      state_ = State::kLinuxFunction;
      ++sequenceLength_;
      return;
    }
    if (byte == 'M' && sequenceLength_ == 2) {
      state_ = State::kMouse;
      mouseMissing_ = kMouseReportBytes;
      return;
    }
    // Whatever its parameters, a sequence ending in D without intermediate
    // bytes is the Left arrow: the line editor has no use for modifiers, so
    // Shift-, Ctrl- and Alt-Left (ESC [ 1 ; m D) erase like Left.
    const bool left = byte == 'D' && !intermediate_;
    Finish(left ? Key::LeftArrow() : Key::NoCode(), keys);
  } else if (byte == '$' && afterDigit_ && !intermediate_) {
    // rxvt ends its shifted keys with '$' (ESC [ 3 $ is Shift-Delete), an
    // intermediate byte by ECMA-48; waiting for a final byte would eat the
    // next key typed.
    Finish(Key::NoCode(), keys);
  } else if (IsParameter(byte) || IsIntermediate(byte)) {
    // A parameter byte after an intermediate is out of order; the sequence is
    // still read to its final byte, so that its letters are no keys.
    intermediate_ = intermediate_ || IsIntermediate(byte);
    afterDigit_ = IsDigit(byte);
    CountSequenceByte(keys);
  } else {
    Break(byte, keys);
  }
}

void KeyDecoder::LinuxFunction(std::uint8_t byte, std::vector<Key>& keys) {
  if (IsIntermediate(byte) || IsParameter(byte) || IsFinal(byte)) {
    Finish(Key::NoCode(), keys);
  } else {
    Break(byte, keys);
  }
}

void KeyDecoder::Ss3(std::uint8_t byte, std::vector<Key>& keys) {
  if (IsParameter(byte)) {
    // Some terminals put a modifier between ESC O and the key (ESC O 5 D).
    CountSequenceByte(keys);
  } else if (byte == 'D') {
    Finish(Key::LeftArrow(), keys);
  } else if (byte == 'M') {
    // The keypad's Enter in application keypad mode: still Enter.
    Finish(Key::Character(kEnterCode), keys);
  } else if (IsFinal(byte) || IsIntermediate(byte)) {
    Finish(Key::NoCode(), keys);
  } else {
    Break(byte, keys);
  }
}

void KeyDecoder::ControlString(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte == kEsc) {
    state_ = State::kStringEscape;
  } else if (byte == kBel || byte == kCan || byte == kSub) {
    Finish(Key::NoCode(), keys);
  }
  // Anything else is the string's payload, however long.
}

void KeyDecoder::StringEscape(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte == '\\') {
    Finish(Key::NoCode(), keys);
    return;
  }
  // Any other escape ends the string and starts a sequence of its own.
  Finish(Key::NoCode(), keys);
  state_ = State::kEscape;
  sequenceLength_ = 1;
  Escape(byte, keys);
}

// Each of the report's bytes is 32 plus a value, so a control byte is none of
// them: it breaks the report and counts afresh.
void KeyDecoder::Mouse(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte < 0x20) {
    Break(byte, keys);
  } else if (--mouseMissing_ == 0) {
    Finish(Key::NoCode(), keys);
  }
}

void KeyDecoder::Utf8(std::uint8_t byte, std::vector<Key>& keys) {
  if (!IsContinuation(byte)) {
    Break(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3FU);
  if (--utf8Missing_ > 0) {
    return;
  }
  // An overlong form could smuggle in an ASCII byte. Surrogates and values
  // past U+10FFFF need no test of their own: they have no glyph.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = codePoint_ < kShortest[utf8Length_];
  if (overlong || altCharacter_) {
    Finish(Key::NoCode(), keys);
  } else {
    Finish(KeyForCodePoint(codePoint_), keys);
  }
}

void KeyDecoder::Skip(std::uint8_t byte, std::vector<Key>& keys) {
  if (IsFinal(byte)) {
    state_ = State::kGround;
  } else if (!IsParameter(byte) && !IsIntermediate(byte)) {
    state_ = State::kGround;
    Ground(byte, keys);
  }
}

void KeyDecoder::StartUtf8(std::uint8_t lead, bool afterEscape) {
  state_ = State::kUtf8;
  altCharacter_ = afterEscape;
  if (lead < 0xE0) {
    utf8Length_ = 2;
    codePoint_ = lead & 0x1FU;
  } else if (lead < 0xF0) {
    utf8Length_ = 3;
    codePoint_ = lead & 0x0FU;
  } else {
    utf8Length_ = 4;
    codePoint_ = lead & 0x07U;
  }
  utf8Missing_ = static_cast<std::uint8_t>(utf8Length_ - 1);
}

void KeyDecoder::CountSequenceByte(std::vector<Key>& keys) {
  if (++sequenceLength_ >= kMaxSequenceBytes) {
    // Reported now; the rest, up to its final byte, is dropped in kSkip.
    keys.push_back(Key::NoCode());
    state_ = State::kSkip;
  }
}

void KeyDecoder::Finish(Key key, std::vector<Key>& keys) {
  keys.push_back(key);
  state_ = State::kGround;
}

// A byte that cannot belong to the open sequence ends it as one key without a
// code, and is then a key of its own: an ESC, a CR or the start of a character
// typed right behind a broken sequence is not lost.
void KeyDecoder::Break(std::uint8_t byte, std::vector<Key>& keys) {
  Finish(Key::NoCode(), keys);
  Ground(byte, keys);
}

}  // namespace zl
