#include "platform/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace zl::test {
namespace {

using Keys = std::vector<Key>;

constexpr Key Ch(std::uint8_t code) {
  return Key::Character(code);
}
constexpr Key kLeft = Key::LeftArrow();
constexpr Key kNone = Key::NoCode();
constexpr Key kEnter = Key::Character(13);
constexpr Key kBackspace = Key::Character(8);
constexpr Key kEsc = Key::Character(27);

std::string Describe(const Keys& keys) {
  std::ostringstream out;
  for (const Key& key : keys) {
    switch (key.kind) {
      case Key::Kind::kCharacter:
        out << '#' << int{key.code};
        break;
      case Key::Kind::kLeftArrow:
        out << "Left";
        break;
      case Key::Kind::kNoCode:
        out << "None";
        break;
    }
    out << ' ';
  }
  return out.str();
}

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Keys Feed(KeyDecoder& decoder, std::string_view text) {
  Keys keys;
  decoder.Feed(Bytes(text), keys);
  return keys;
}

Keys FinishPending(KeyDecoder& decoder) {
  Keys keys;
  decoder.FinishPending(keys);
  return keys;
}

struct Case {
  std::string bytes;
  Keys keys;
};

// Each byte by name, for a failure message.
std::string ByteNames(std::string_view bytes) {
  std::ostringstream out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x1B) {
      out << "ESC ";
    } else if (b > 0x20 && b < 0x7F) {
      out << c << ' ';
    } else {
      out << "0x" << std::hex << int{b} << std::dec << ' ';
    }
  }
  return out.str();
}

// Each case must complete its keys by itself, with no FinishPending, and leave
// nothing pending; a key typed after it must come through untouched, so a
// sequence that swallows the next key, or leaks its own bytes, is caught.
void ExpectComplete(const std::vector<Case>& cases, KeyDecoder::Options options = {}) {
  for (const Case& c : cases) {
    SCOPED_TRACE(ByteNames(c.bytes));
    KeyDecoder decoder(options);
    EXPECT_EQ(Describe(Feed(decoder, c.bytes)), Describe(c.keys));
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(Describe(Feed(decoder, "z")), Describe({Ch('z')}));
  }
}

TEST(KeyDecoder, PrintableAsciiIsItsOwnCode) {
  for (int b = 0x20; b < 0x7F; ++b) {
    const std::string byte(1, static_cast<char>(b));
    KeyDecoder decoder;
    EXPECT_EQ(Describe(Feed(decoder, byte)), Describe({Ch(static_cast<std::uint8_t>(b))}));
    EXPECT_FALSE(decoder.Pending());
  }
}

TEST(KeyDecoder, ControlBytes) {
  ExpectComplete({
      {std::string(1, '\0'), {kNone}},
      {"\x01", {Ch(1)}},
      {"\x03", {Ch(3)}},  // Ctrl-C does not interrupt
      {"\x04", {Ch(4)}},
      {"\t", {Ch(9)}},
      {"\n", {Ch(10)}},  // Ctrl-J is a character, not Enter
      {"\r", {kEnter}},
      {"\x13", {Ch(19)}},
      {"\x1a", {Ch(26)}},
      {"\x1c", {Ch(28)}},
      {"\x1f", {Ch(31)}},
      {"\x7f", {kBackspace}},
      {"\x08", {kBackspace}},
      {"\r\n", {kEnter, Ch(10)}},
      {"ab\x7f\r", {Ch('a'), Ch('b'), kBackspace, kEnter}},
  });
}

TEST(KeyDecoder, TerminalEraseByteIsBackspace) {
  ExpectComplete(
      {
          {"\x17", {kBackspace}},
          {"\x7f", {kBackspace}},
          {"\x08", {kBackspace}},
          {"\x15", {Ch(0x15)}},
      },
      {.eraseByte = 0x17});
}

TEST(KeyDecoder, EraseBytesThatWouldBreakOtherKeysAreIgnored) {
  // 0 is termios for "no erase character".
  ExpectComplete({{std::string(1, '\0'), {kNone}}, {"\x7f", {kBackspace}}}, {.eraseByte = 0});
  ExpectComplete({{"\r", {kEnter}}}, {.eraseByte = '\r'});
  ExpectComplete({{"\x1b[D", {kLeft}}, {"\x1b\x1b[A", {kEsc, kNone}}}, {.eraseByte = 0x1B});
  ExpectComplete({{"\xc3\xa9", {Ch(0x82)}}}, {.eraseByte = 0xC3});
  ExpectComplete({{"x", {Ch('x')}}}, {.eraseByte = 'x'});  // a letter stays a letter
}

TEST(KeyDecoder, LoneEscWaitsForTimeout) {
  KeyDecoder decoder;
  EXPECT_TRUE(Feed(decoder, "\x1b").empty());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(Describe(FinishPending(decoder)), Describe({kEsc}));
  EXPECT_FALSE(decoder.Pending());
  EXPECT_TRUE(FinishPending(decoder).empty());
  EXPECT_EQ(Describe(Feed(decoder, "[D")), Describe({Ch('['), Ch('D')}));
}

TEST(KeyDecoder, EscEsc) {
  KeyDecoder decoder;
  EXPECT_EQ(Describe(Feed(decoder, "\x1b\x1b")), Describe({kEsc}));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(Describe(FinishPending(decoder)), Describe({kEsc}));

  ExpectComplete({
      {"\x1b\x1b[D", {kEsc, kLeft}},
      {"\x1b\x1b\x1bx", {kEsc, kEsc, kNone}},
  });
}

TEST(KeyDecoder, AltKeysAreOneKeyWithoutCode) {
  ExpectComplete({
      {"\x1bx", {kNone}},
      {"\x1bY", {kNone}},
      {"\x1b!", {kNone}},
      {"\x1b ", {kNone}},
      {"\x1b\r", {kNone}},    // Alt-Enter
      {"\x1b\x7f", {kNone}},  // Alt-Backspace
      {"\x1b\t", {kNone}},    // the Linux console's Shift-Tab
      {"\x1bxy", {kNone, Ch('y')}},
      {"\x1b\xc3\xa9", {kNone}},      // Alt-é
      {"\x1b\xe2\x99\xaa", {kNone}},  // Alt-♪
      {"\x1b\x80", {kNone}},
      {"\x1b\xc3q", {kNone, Ch('q')}},
  });
}

// Rows from infocmp for xterm, linux, rxvt and vt220.
TEST(KeyDecoder, TerminalKeys) {
  ExpectComplete({
      // Left arrow: kcub1 in application and normal mode, and with modifiers
      // (xterm kLFT, Ctrl-Left).
      {"\x1bOD", {kLeft}},
      {"\x1b[D", {kLeft}},
      {"\x1b[1;2D", {kLeft}},
      {"\x1b[1;5D", {kLeft}},
      {"\x1bO5D", {kLeft}},
      // rxvt's Shift-Left and Ctrl-Left are other keys.
      {"\x1b[d", {kNone}},
      {"\x1bOd", {kNone}},
      // kcuu1, kcud1, kcuf1
      {"\x1bOA", {kNone}},
      {"\x1bOB", {kNone}},
      {"\x1bOC", {kNone}},
      {"\x1b[A", {kNone}},
      {"\x1b[B", {kNone}},
      {"\x1b[C", {kNone}},
      {"\x1b[1;5C", {kNone}},
      {"\x1b[1;3A", {kNone}},
      // khome, kend
      {"\x1bOH", {kNone}},
      {"\x1bOF", {kNone}},
      {"\x1b[H", {kNone}},
      {"\x1b[F", {kNone}},
      {"\x1b[1~", {kNone}},
      {"\x1b[4~", {kNone}},
      {"\x1b[7~", {kNone}},
      {"\x1b[8~", {kNone}},
      {"\x1b[1;2H", {kNone}},
      // kich1, kdch1, kpp, knp
      {"\x1b[2~", {kNone}},
      {"\x1b[3~", {kNone}},
      {"\x1b[5~", {kNone}},
      {"\x1b[6~", {kNone}},
      {"\x1b[3;5~", {kNone}},
      // kf1 to kf12 of xterm and vt220
      {"\x1bOP", {kNone}},
      {"\x1bOQ", {kNone}},
      {"\x1bOR", {kNone}},
      {"\x1bOS", {kNone}},
      {"\x1b[15~", {kNone}},
      {"\x1b[17~", {kNone}},
      {"\x1b[18~", {kNone}},
      {"\x1b[19~", {kNone}},
      {"\x1b[20~", {kNone}},
      {"\x1b[21~", {kNone}},
      {"\x1b[23~", {kNone}},
      {"\x1b[24~", {kNone}},
      {"\x1b[1;2P", {kNone}},
      {"\x1bO2P", {kNone}},
      // linux kf1 to kf5
      {"\x1b[[A", {kNone}},
      {"\x1b[[B", {kNone}},
      {"\x1b[[C", {kNone}},
      {"\x1b[[D", {kNone}},
      {"\x1b[[E", {kNone}},
      // rxvt kf1 to kf4, and its shifted and control forms
      {"\x1b[11~", {kNone}},
      {"\x1b[14~", {kNone}},
      {"\x1b[3$", {kNone}},
      {"\x1b[7$", {kNone}},
      {"\x1b[23$", {kNone}},
      {"\x1b[11^", {kNone}},
      {"\x1b[23@", {kNone}},
      // kcbt, kent, kb2, ka1, kc3
      {"\x1b[Z", {kNone}},
      {"\x1bOM", {kEnter}},  // keypad Enter in application mode
      {"\x1bO2M", {kEnter}},
      {"\x1b[G", {kNone}},
      {"\x1bOu", {kNone}},
      {"\x1bOw", {kNone}},
      {"\x1bOs", {kNone}},
      // ESC O and ESC [ [ take any one character after them
      {"\x1bO ", {kNone}},
      {"\x1b[[1", {kNone}},
      // a well-formed sequence with an intermediate byte is not the Left arrow
      {"\x1b[1 D", {kNone}},
      // several keys in one read
      {"\x1b[A\x1b[D\x1bOPq", {kNone, kLeft, kNone, Ch('q')}},
  });
}

// A sequence broken by a byte that cannot be part of it is one key without a
// code, and the breaking byte counts afresh.
TEST(KeyDecoder, BrokenSequences) {
  ExpectComplete({
      {"\x1b[1;\rx", {kNone, kEnter, Ch('x')}},
      {"\x1b[2\x1b[D", {kNone, kLeft}},
      {"\x1b[1\x7f", {kNone, kBackspace}},
      {"\x1b[\n", {kNone, Ch(10)}},
      {std::string("\x1b[5\0", 4), {kNone, kNone}},
      {"\x1b[1\xc3\xa9", {kNone, Ch(0x82)}},
      {"\x1bO\r", {kNone, kEnter}},
      {"\x1bO2\r", {kNone, kEnter}},
      {"\x1b[[\r", {kNone, kEnter}},
      // A parameter byte after an intermediate is out of order, but the
      // sequence still runs to its final byte, whose letters are no keys.
      {"\x1b[ 1D", {kNone}},
      {"\x1b[$5;9AB", {kNone, Ch('B')}},
  });
}

// A control string's or a mouse report's opener alone, as Alt with a key,
// waits for the Esc delay as a lone Esc does.
TEST(KeyDecoder, CutOffSequencesGiveOneKeyAtTimeout) {
  const std::vector<std::string> cutOff = {
      "\x1b[",          "\x1b[1;5",        "\x1bO",  "\x1bO2",   "\x1b[[", "\x1b[1 ",
      "\x1b\xe2\x99",   "\x1b]",           "\x1bP",  "\x1b_",    "\x1b^",  "\x1bX",
      "\x1b]11;rgb:00", "\x1b]11;rgb\x1b", "\x1b[M", "\x1b[M !",
  };
  for (const std::string& bytes : cutOff) {
    SCOPED_TRACE(ByteNames(bytes));
    KeyDecoder decoder;
    EXPECT_TRUE(Feed(decoder, bytes).empty());
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(Describe(FinishPending(decoder)), Describe({kNone}));
    EXPECT_FALSE(decoder.Pending());
    // What comes after the timeout is a new key, not the rest of the sequence.
    EXPECT_EQ(Describe(Feed(decoder, "Dab")), Describe({Ch('D'), Ch('a'), Ch('b')}));
  }
}

// A terminal's late reply to some other program's query: a control string,
// or a mouse report, is one key without a code, whatever its payload.
TEST(KeyDecoder, ControlStringsAndMouseReportsAreOneKey) {
  ExpectComplete({
      // OSC with ST, with BEL; DCS, APC, PM, SOS
      {"\x1b]11;rgb:0000/0000/0000\x1b\\", {kNone}},
      {"\x1b]11;rgb:0000/0000/0000\x07", {kNone}},
      {"\x1b]52;c;" + std::string(300, 'A') + "\x07", {kNone}},
      {"\x1bP1$r0m\x1b\\", {kNone}},
      {"\x1b_Gi=1;OK\x1b\\", {kNone}},
      {"\x1b^private\x1b\\", {kNone}},
      {"\x1bXstart of string\x1b\\", {kNone}},
      // a payload of controls, UTF-8 and Enter stays inside the string
      {"\x1b]2;\xc3\xa9\r\t\x7f\x1b\\", {kNone}},
      // CAN and SUB cancel it
      {"\x1b]11;rgb\x18", {kNone}},
      {"\x1bPabc\x1a", {kNone}},
      // another escape ends it and is a sequence of its own
      {"\x1b]11;rgb\x1b[D", {kNone, kLeft}},
      {"\x1b]11;rgb\x1b\x1b\\", {kNone, kEsc, kNone}},
      // two replies, then typing
      {"\x1b]10;x\x07\x1b]11;y\x1b\\ab", {kNone, kNone, Ch('a'), Ch('b')}},
      // X10 mouse reports: ESC [ M, button, column, row, bytes from 32 up
      {"\x1b[M !!", {kNone}},
      {"\x1b[M#\x7e\xff", {kNone}},
      {"\x1b[M !!\x1b[M#!!q", {kNone, kNone, Ch('q')}},
      // a control byte breaks a report and counts afresh
      {"\x1b[M !\r", {kNone, kEnter}},
      // with parameters, M is an ordinary final byte
      {"\x1b[1M", {kNone}},
  });
}

TEST(KeyDecoder, LongModifierListsStillDecode) {
  ExpectComplete({{"\x1b[" + std::string(40, '1') + "D", {kLeft}}});
}

TEST(KeyDecoder, OverlongSequenceIsOneKeyAndNothingLeaks) {
  const std::string digits(500, '7');
  ExpectComplete({
      {"\x1b[" + digits + "D", {kNone}},
      {"\x1b[" + digits + "\r", {kNone, kEnter}},
      {"\x1bO" + digits + "P", {kNone}},
  });

  // The key is out before the sequence ends: the decoder never waits on an
  // endless one.
  KeyDecoder decoder;
  EXPECT_EQ(Describe(Feed(decoder, "\x1b[" + digits)), Describe({kNone}));
  EXPECT_TRUE(FinishPending(decoder).empty());
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, Utf8Characters) {
  ExpectComplete({
      {"\xc3\xa9", {Ch(0x82)}},         // é
      {"\xc3\x87", {Ch(0x80)}},         // Ç
      {"\xc3\xbf", {Ch(0x98)}},         // ÿ
      {"\xc3\x9f", {Ch(0xE1)}},         // ß
      {"\xc2\xb5", {Ch(0xE6)}},         // µ
      {"\xce\xa9", {Ch(0xEA)}},         // Ω
      {"\xe2\x96\x91", {Ch(0xB0)}},     // ░
      {"\xe2\x94\xbc", {Ch(0xC5)}},     // ┼
      {"\xc2\xa0", {Ch(0xFF)}},         // no-break space
      {"\xe2\x8c\x82", {Ch(0x7F)}},     // ⌂ is code 127, not Backspace
      {"\xe2\x98\xba", {Ch(1)}},        // ☺
      {"\xe2\x99\xa5", {Ch(3)}},        // ♥
      {"\xe2\x97\x8b", {Ch(9)}},        // ○
      {"\xe2\x97\x99", {Ch(10)}},       // ◙
      {"\xe2\x86\x92", {Ch(26)}},       // →
      {"\xe2\x96\xbc", {Ch(31)}},       // ▼
      {"\xe2\x97\x98", {kNone}},        // ◘ would be Backspace
      {"\xe2\x99\xaa", {kNone}},        // ♪ would be Enter
      {"\xe2\x86\x90", {kNone}},        // ← would be Esc
      {"\xe2\x82\xac", {kNone}},        // €
      {"\xce\xb2", {kNone}},            // β
      {"\xef\xbf\xbd", {kNone}},        // U+FFFD
      {"\xf0\x9f\x98\x80", {kNone}},    // U+1F600
      {"\xf4\x8f\xbf\xbf", {kNone}},    // U+10FFFF
      {"\xc2\x85", {kNone}},            // C1 control
      {"\xc2\x9bq", {kNone, Ch('q')}},  // the C1 CSI starts no sequence
      {"a\xc3\xa9z\xe2\x96\x88", {Ch('a'), Ch(0x82), Ch('z'), Ch(0xDB)}},
  });
}

TEST(KeyDecoder, MalformedUtf8) {
  ExpectComplete({
      {"\x80", {kNone}},
      {"\xbf\x80", {kNone, kNone}},
      {"\xc3q", {kNone, Ch('q')}},
      {"\xe2\x99\r", {kNone, kEnter}},
      {"\xe2\x1b[D", {kNone, kLeft}},
      {"\xf0\x9f\xc3\xa9", {kNone, Ch(0x82)}},
      {"\xc0\xaf", {kNone}},                         // overlong '/'
      {"\xc1\xbf", {kNone}},                         // overlong
      {"\xe0\x80\xaf", {kNone}},                     // overlong
      {"\xf0\x80\x80\xaf", {kNone}},                 // overlong
      {"\xed\xa0\x80", {kNone}},                     // surrogate
      {"\xed\xa0\x80\xed\xb0\x80", {kNone, kNone}},  // a surrogate pair
      {"\xf4\x90\x80\x80", {kNone}},                 // above U+10FFFF
      {"\xf5\x80\x80\x80", {kNone}},
      {"\xfe", {kNone}},
      {"\xff", {kNone}},
      {"\xf8\x88", {kNone, kNone}},
  });

  KeyDecoder decoder;
  EXPECT_TRUE(Feed(decoder, "\xe2\x96").empty());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(Describe(FinishPending(decoder)), Describe({kNone}));
  EXPECT_EQ(Describe(Feed(decoder, "\x91")), Describe({kNone}));
}

// Feeds `bytes` in the pieces whose ends `cuts` marks (bit i set: a cut after
// byte i), then times out.
Keys FeedInPieces(std::string_view bytes, unsigned cuts) {
  KeyDecoder decoder;
  Keys keys;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i + 1 == bytes.size() || ((cuts >> i) & 1U) != 0) {
      decoder.Feed(Bytes(bytes.substr(start, i + 1 - start)), keys);
      start = i + 1;
    }
  }
  keys.push_back(Key::Character(0));  // marks where the timeout came
  decoder.FinishPending(keys);
  return keys;
}

TEST(KeyDecoder, EverySplitOfShortInputsGivesTheSameKeys) {
  // Bytes that start, continue, end or break the sequences above.
  const std::string alphabet("\x1b[O;1$ D\r\x7f\xc3\xa9\xe2\x80\xedx", 16);
  ASSERT_EQ(alphabet.size(), 16U);
  std::string bytes;
  for (std::size_t length = 1; length <= 4; ++length) {
    bytes.assign(length, '\0');
    std::size_t combinations = 1;
    for (std::size_t i = 0; i < length; ++i) {
      combinations *= alphabet.size();
    }
    for (std::size_t n = 0; n < combinations; ++n) {
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= alphabet.size()) {
        bytes[i] = alphabet[rest % alphabet.size()];
      }
      const Keys whole = FeedInPieces(bytes, 0);
      for (unsigned cuts = 1; cuts < 1U << (length - 1); ++cuts) {
        const Keys split = FeedInPieces(bytes, cuts);
        if (split != whole) {
          ADD_FAILURE() << ByteNames(bytes) << "cuts " << cuts << ": " << Describe(split)
                        << "instead of " << Describe(whole);
          return;
        }
      }
    }
  }
}

TEST(KeyDecoder, SplitsOfAMixedStreamGiveTheSameKeys) {
  const std::string stream =
      "ab\x1b[D\x1b\x1b"
      "OP\xc3\xa9\x1b[1;5C\r\x1b[[A\x1bx\xe2\x96\x91\x1b[3$q\x80\xc3"
      "A\x1b[2\rz\x1bO2P\xf0\x9f\x98\x80\x7f";
  KeyDecoder reference;
  const Keys whole = Feed(reference, stream);
  ASSERT_FALSE(reference.Pending());
  EXPECT_EQ(Describe(whole),
            Describe({Ch('a'), Ch('b'), kLeft,    kEsc,  kNone,   Ch(0x82),  kNone, kEnter,
                      kNone,   kNone,   Ch(0xB0), kNone, Ch('q'), kNone,     kNone, Ch('A'),
                      kNone,   kEnter,  Ch('z'),  kNone, kNone,   kBackspace}));

  for (std::size_t cut = 1; cut < stream.size(); ++cut) {
    KeyDecoder decoder;
    Keys keys = Feed(decoder, std::string_view(stream).substr(0, cut));
    const Keys rest = Feed(decoder, std::string_view(stream).substr(cut));
    keys.insert(keys.end(), rest.begin(), rest.end());
    EXPECT_EQ(Describe(keys), Describe(whole)) << "cut after byte " << cut;
  }

  KeyDecoder decoder;
  Keys keys;
  for (const char c : stream) {
    const Keys one = Feed(decoder, std::string_view(&c, 1));
    keys.insert(keys.end(), one.begin(), one.end());
  }
  EXPECT_EQ(Describe(keys), Describe(whole));
}

}  // namespace
}  // namespace zl::test

namespace zl::test {
namespace {

TEST(KeyDecoderFromAFile, EveryLineEndIsOneEnter) {
  KeyDecoder::Options fromFile;
  fromFile.newlineIsEnter = true;
  ExpectComplete({{"a\n", {Ch('a'), kEnter}},
                  {"a\r\n", {Ch('a'), kEnter}},
                  {"a\r", {Ch('a'), kEnter}},
                  {"\n\n", {kEnter, kEnter}},
                  {"\r\r\n", {kEnter, kEnter}},
                  {"\n\r", {kEnter, kEnter}},
                  {"\x1b[D\n", {kLeft, kEnter}},
                  // A line end breaks an open sequence and still ends the line,
                  // once: after a byte that is no UTF-8 (Latin-1 "é"), after a
                  // cut-off escape sequence, and after a lone ESC.
                  {"Andr\xe9\n3", {Ch('A'), Ch('n'), Ch('d'), Ch('r'), kNone, kEnter, Ch('3')}},
                  {"Andr\xe9\r3", {Ch('A'), Ch('n'), Ch('d'), Ch('r'), kNone, kEnter, Ch('3')}},
                  {"Andr\xe9\r\n3", {Ch('A'), Ch('n'), Ch('d'), Ch('r'), kNone, kEnter, Ch('3')}},
                  {"a\x1b[\n3", {Ch('a'), kNone, kEnter, Ch('3')}},
                  {"a\x1b[\r3", {Ch('a'), kNone, kEnter, Ch('3')}},
                  {"a\x1b[\r\n3", {Ch('a'), kNone, kEnter, Ch('3')}},
                  {"a\x1b\r\n3", {Ch('a'), kNone, kEnter, Ch('3')}},
                  {"a\x1b]11;rgb\n3", {Ch('a'), kNone, kEnter, Ch('3')}},
                  {"a\x1b[M \n3", {Ch('a'), kNone, kEnter, Ch('3')}},
                  // Past the length bound, its key already given.
                  {"\x1b[" + std::string(70, '1') + "\n3", {kNone, kEnter, Ch('3')}}},
                 fromFile);
  // A "\r\n" split between two reads is still one Enter.
  KeyDecoder decoder(fromFile);
  EXPECT_EQ(Describe(Feed(decoder, "x\r")), Describe({Ch('x'), kEnter}));
  EXPECT_EQ(Describe(Feed(decoder, "\ny")), Describe({Ch('y')}));
}

TEST(KeyDecoderFromAFile, TerminalInputKeepsLineFeedAsACharacter) {
  ExpectComplete({{"\n", {Ch(10)}}, {"\r\n", {kEnter, Ch(10)}}});
}

}  // namespace
}  // namespace zl::test
