// The key decoder on arbitrary bytes.
//
// Input: byte 0 picks the options (bit 0: newlineIsEnter), byte 1 is the
// erase byte, byte 2 the number of split points (0 to 7), then one length
// byte per split point; the rest is the stream. Checked:
//   - the keys do not depend on how the stream is cut into reads: all at
//     once, byte by byte and in the chosen chunks give the same keys, each
//     run ended by a timeout;
//   - Pending() is false after every timeout, and a timeout gives at most
//     one key, a lone Esc or a key without a code;
//   - from an idle decoder a printable ASCII byte is its own key (or
//     Backspace when it is the erase byte), ESC opens a sequence and CR is
//     Enter;
//   - no more keys come out than bytes went in, and every key is well formed;
//   - a sequence cut off by the timeout gives exactly one key without a
//     code, so none of its printable bytes reaches the line: ESC [ with
//     parameter and intermediate bytes, ESC O with parameter bytes, ESC [ [,
//     and an unfinished UTF-8 character (also behind ESC); and the same
//     sequences ended by a final byte give exactly one key, Left arrow or
//     Enter only where that byte makes them one, a key without a code
//     otherwise and always past the 64-byte bound;
//   - from a file or pipe (newlineIsEnter), whatever comes between them, the
//     Enters are exactly the line ends ("\n", "\r", "\r\n" counted once),
//     once the keypad's Enter (ESC O M) is taken out by making every M an N.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/terminal/key_decoder.hpp"

namespace zl::fuzz {
namespace {

using Keys = std::vector<Key>;
using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kEsc = 0x1B;

bool WellFormed(Key key) {
  return key.kind == Key::Kind::kCharacter ? key.code != 0 : key.code == 0;
}

Keys DecodeWhole(KeyDecoder::Options options, Bytes stream) {
  KeyDecoder decoder(options);
  Keys keys;
  decoder.Feed(stream, keys);
  decoder.FinishPending(keys);
  ZL_CHECK(!decoder.Pending());
  return keys;
}

// One byte per Feed, with what an idle decoder must do with single bytes.
Keys DecodeByteByByte(KeyDecoder::Options options, Bytes stream) {
  KeyDecoder decoder(options);
  Keys keys;
  for (const std::uint8_t byte : stream) {
    const bool idle = !decoder.Pending();
    const std::size_t before = keys.size();
    decoder.Feed(std::span(&byte, 1), keys);
    const std::span added = std::span(keys).subspan(before);
    // One byte completes at most the open sequence and a key of its own.
    ZL_CHECK(added.size() <= 2);
    if (!idle) {
      continue;
    }
    if (byte >= 0x20 && byte <= 0x7E) {
      // Printable bytes are always themselves, whatever the erase byte.
      ZL_CHECK(added.size() == 1 && added[0] == Key::Character(byte));
      ZL_CHECK(!decoder.Pending());
    } else if (byte == kEsc) {
      ZL_CHECK(added.empty() && decoder.Pending());
    } else if (byte == kEnterCode) {
      ZL_CHECK(added.size() == 1 && added[0] == Key::Character(kEnterCode));
      ZL_CHECK(!decoder.Pending());
    }
  }
  decoder.FinishPending(keys);
  ZL_CHECK(!decoder.Pending());
  return keys;
}

Keys DecodeInChunks(KeyDecoder::Options options, Bytes stream, Bytes cuts) {
  KeyDecoder decoder(options);
  Keys keys;
  for (const std::uint8_t cut : cuts) {
    const std::size_t length = std::min<std::size_t>(cut, stream.size());
    decoder.Feed(stream.first(length), keys);
    stream = stream.subspan(length);
  }
  decoder.Feed(stream, keys);
  decoder.FinishPending(keys);
  ZL_CHECK(!decoder.Pending());
  return keys;
}

// As the terminal device does it: the Esc delay runs out after every chunk.
void CheckTimeoutsBetweenChunks(KeyDecoder::Options options, Bytes stream, Bytes cuts) {
  KeyDecoder decoder(options);
  Keys keys;
  const std::size_t total = stream.size();
  const auto timeout = [&] {
    const bool pending = decoder.Pending();
    const std::size_t before = keys.size();
    decoder.FinishPending(keys);
    ZL_CHECK(!decoder.Pending());
    const std::span added = std::span(keys).subspan(before);
    ZL_CHECK(added.size() <= (pending ? 1U : 0U));
    for (const Key key : added) {
      ZL_CHECK(key == Key::NoCode() || key == Key::Character(kEscapeCode));
    }
  };
  for (const std::uint8_t cut : cuts) {
    const std::size_t length = std::min<std::size_t>(cut, stream.size());
    decoder.Feed(stream.first(length), keys);
    stream = stream.subspan(length);
    timeout();
  }
  decoder.Feed(stream, keys);
  timeout();
  ZL_CHECK(keys.size() <= total);
}

// Feeds a sequence the timeout cuts off: one key without a code in all.
void CheckCutOff(KeyDecoder& decoder, const std::vector<std::uint8_t>& sequence) {
  ZL_CHECK(!decoder.Pending());
  Keys keys;
  decoder.Feed(sequence, keys);
  ZL_CHECK(decoder.Pending());
  decoder.FinishPending(keys);
  ZL_CHECK(!decoder.Pending());
  ZL_CHECK(keys.size() == 1 && keys[0] == Key::NoCode());
}

// Feeds a sequence and its final byte: one key, and nothing left open.
void CheckComplete(KeyDecoder& decoder, std::vector<std::uint8_t> sequence, std::uint8_t final,
                   Key expected) {
  ZL_CHECK(!decoder.Pending());
  sequence.push_back(final);
  Keys keys;
  decoder.Feed(sequence, keys);
  ZL_CHECK(!decoder.Pending());
  ZL_CHECK(keys.size() == 1 && keys[0] == expected);
}

// The decoder's bound: from the 62nd byte behind ESC [ or ESC O the sequence
// is reported as a key without a code, and the rest up to its final byte is
// dropped.
constexpr std::size_t kLongSequence = 62;

void CheckSequences(KeyDecoder::Options options, Bytes material) {
  // Long enough to pass the decoder's bound on sequence length.
  material = material.first(std::min<std::size_t>(material.size(), 100));
  KeyDecoder decoder(options);

  // ESC [ and bytes from 0x20 to 0x3F, none of them final. Only a '$' right
  // behind a digit, before any intermediate byte, would end the sequence
  // (rxvt's shifted keys); it becomes '#'.
  std::vector<std::uint8_t> csi = {kEsc, '['};
  bool intermediate = false;
  for (const std::uint8_t byte : material) {
    auto b = static_cast<std::uint8_t>(0x20 + byte % 0x20);
    const std::uint8_t previous = csi.back();
    if (b == '$' && !intermediate && previous >= '0' && previous <= '9') {
      b = '#';
    }
    intermediate = intermediate || b <= 0x2F;
    csi.push_back(b);
  }
  CheckCutOff(decoder, csi);

  std::vector<std::uint8_t> ss3 = {kEsc, 'O'};
  for (const std::uint8_t byte : material) {
    ss3.push_back(static_cast<std::uint8_t>(0x30 + byte % 0x10));
  }
  CheckCutOff(decoder, ss3);

  CheckCutOff(decoder, {kEsc, '[', '['});

  // The same, ended by a final byte (0x40 to 0x7E). Only D, in a sequence
  // short enough and without intermediate bytes, is the Left arrow, and
  // ESC O M the keypad's Enter.
  auto final = static_cast<std::uint8_t>(0x40 + (material.empty() ? 1 : material.back() % 0x3F));
  const bool longSequence = material.size() >= kLongSequence;
  if (material.empty() && final == '[') {
    final = ']';  // ESC [ [ opens the Linux console's function keys instead
  }
  Key csiKey = Key::NoCode();
  Key ss3Key = Key::NoCode();
  if (!longSequence && final == 'D') {
    csiKey = intermediate ? Key::NoCode() : Key::LeftArrow();
    ss3Key = Key::LeftArrow();
  } else if (!longSequence && final == 'M') {
    ss3Key = Key::Character(kEnterCode);
  }
  CheckComplete(decoder, csi, final, csiKey);
  CheckComplete(decoder, ss3, final, ss3Key);
  CheckComplete(decoder, {kEsc, '[', '['}, final, Key::NoCode());

  // A UTF-8 lead byte and fewer continuation bytes than it announces.
  if (material.size() >= 2) {
    const auto lead = static_cast<std::uint8_t>(0xC0 + material[0] % 0x38);
    const int needed = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    const int given = material[1] % needed;
    std::vector<std::uint8_t> character = {lead};
    for (int i = 0; i < given; ++i) {
      const std::size_t from = 2 + static_cast<std::size_t>(i);
      const std::uint8_t byte = from < material.size() ? material[from] : 0;
      character.push_back(static_cast<std::uint8_t>(0x80 + byte % 0x40));
    }
    CheckCutOff(decoder, character);
    character.insert(character.begin(), kEsc);
    CheckCutOff(decoder, character);
  }

  // A lone ESC is the Esc key itself.
  Keys keys;
  const std::uint8_t esc = kEsc;
  decoder.Feed(std::span(&esc, 1), keys);
  decoder.FinishPending(keys);
  ZL_CHECK(keys.size() == 1 && keys[0] == Key::Character(kEscapeCode));
}

void CheckLineEnds(KeyDecoder::Options options, Bytes stream) {
  std::vector<std::uint8_t> withoutKeypadEnter(stream.begin(), stream.end());
  std::replace(withoutKeypadEnter.begin(), withoutKeypadEnter.end(), std::uint8_t{'M'},
               std::uint8_t{'N'});
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; i < withoutKeypadEnter.size(); ++i) {
    const std::uint8_t byte = withoutKeypadEnter[i];
    const bool secondHalfOfCrLf = byte == '\n' && i > 0 && withoutKeypadEnter[i - 1] == '\r';
    if ((byte == '\n' || byte == '\r') && !secondHalfOfCrLf) {
      ++lineEnds;
    }
  }
  const Keys keys = DecodeWhole(options, withoutKeypadEnter);
  const auto enters =
      static_cast<std::size_t>(std::count(keys.begin(), keys.end(), Key::Character(kEnterCode)));
  ZL_CHECK(enters == lineEnds);
}

}  // namespace
}  // namespace zl::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zl;
  using namespace zl::fuzz;
  if (size < 3) {
    return 0;
  }
  const Bytes input(data, size);
  const KeyDecoder::Options options{.eraseByte = input[1], .newlineIsEnter = (input[0] & 1) != 0};
  const std::size_t cutCount = std::min<std::size_t>(input[2] % 8, size - 3);
  const Bytes cuts = input.subspan(3, cutCount);
  const Bytes stream = input.subspan(3 + cutCount);

  const Keys whole = DecodeWhole(options, stream);
  ZL_CHECK(whole.size() <= stream.size());
  for (const Key key : whole) {
    ZL_CHECK(WellFormed(key));
  }
  ZL_CHECK(DecodeByteByByte(options, stream) == whole);
  ZL_CHECK(DecodeInChunks(options, stream, cuts) == whole);
  CheckTimeoutsBetweenChunks(options, stream, cuts);
  CheckSequences(options, stream);
  if (options.newlineIsEnter) {
    CheckLineEnds(options, stream);
  }
  return 0;
}
