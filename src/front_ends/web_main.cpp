// Zorbi's Lab in a browser: what web/page.js calls. A session runs inside
// zl_run, which sleeps (Asyncify) at every wait for a key and so returns to
// the page as a promise; keys and pasted text come in through zl_key and
// zl_text while it sleeps.

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/text_screen.hpp"
#include "front_ends/exit_status_for.hpp"
#include "options/exit_status.hpp"
#include "options/program_options.hpp"
#include "platform/core/tick_clock.hpp"
#include "platform/web/address_quoting.hpp"
#include "platform/web/browser_keys.hpp"
#include "platform/web/key_record.hpp"
#include "platform/web/modifier_bits.hpp"
#include "platform/web/web_device.hpp"
#include "platform/web_page/browser_page.hpp"
#include "program/program.hpp"

namespace {

zl::BrowserPage page;
// The running session's device; none between sessions.
std::optional<zl::WebDevice> device;
// The keys the next session takes first, from zl_replay.
std::vector<zl::Key> replayed;
// The running or last session's tick count, and the last one's keys.
std::uint32_t sessionTicks = 0;
std::string endedKeys;

}  // namespace

extern "C" {

// Runs one session in the 80- or 40-column mode, seeded from the
// `ticksLength` bytes at `ticks` (the address's ticks value, decoded, NULs
// and all; a negative length for none: the time of day), to its end; returns
// the exit status the terminal build would: 0, 1 after a run-time error, 2
// when `ticks` is no tick count (the page is then told why).
EMSCRIPTEN_KEEPALIVE int zl_run(int columns, const char* ticks, int ticksLength) {
  std::uint32_t seed = 0;
  if (ticksLength < 0) {
    seed = zl::TicksSinceMidnight();
  } else {
    const std::string_view value(ticks, static_cast<std::size_t>(ticksLength));
    const auto parsed = zl::ParseTickCount("?ticks", value, zl::QuotedAsInTheAddress);
    if (const auto* error = std::get_if<zl::UsageError>(&parsed)) {
      zl::BrowserPage::Refuse(error->message);
      return zl::kExitUsage;
    }
    seed = std::get<std::uint32_t>(parsed);
  }
  zl::TextScreen screen(zl::TextScreen::WidthFor(columns));
  sessionTicks = seed;
  zl::WebDevice& webDevice = device.emplace(page);
  webDevice.Replay(replayed);
  std::vector<zl::Key>().swap(replayed);  // the heap is of a fixed size
  const zl::Outcome outcome = zl::RunProgram(screen, webDevice, seed);
  webDevice.Finish(screen);
  endedKeys = webDevice.TakenKeys();
  device.reset();
  return zl::ExitStatusFor(outcome);
}

// A keydown: KeyboardEvent.key and .code, and the modifier bits. Returns 1
// when the session took it (the page then keeps the browser from acting on
// it), 0 when it is the browser's, or no session runs.
EMSCRIPTEN_KEEPALIVE int zl_key(const char* key, const char* code, int modifiers) {
  if (!device) {
    return 0;
  }
  using namespace zl::modifier_bits;
  const std::optional<zl::Key> pressed =
      zl::KeyForBrowserKey({.key = key,
                            .code = code,
                            .ctrl = (modifiers & kCtrl) != 0,
                            .alt = (modifiers & kAlt) != 0,
                            .meta = (modifiers & kMeta) != 0,
                            .shift = (modifiers & kShift) != 0,
                            .altGraph = (modifiers & kAltGraph) != 0,
                            .optionTypes = (modifiers & kOptionTypes) != 0});
  if (!pressed) {
    return 0;
  }
  device->Press(*pressed);
  zl::BrowserPage::WakeUp();
  return 1;
}

// How many characters of a text can reach a line: the page hands over no
// more of a paste than that.
EMSCRIPTEN_KEEPALIVE int zl_line_capacity() {
  return static_cast<int>(zl::WebDevice::kLineCapacity);
}

// Pasted text, or text a soft keyboard typed, in UTF-8: its first
// zl_line_capacity() characters.
EMSCRIPTEN_KEEPALIVE void zl_text(const char* text) {
  if (!device) {
    return;
  }
  device->Type(text);
  zl::BrowserPage::WakeUp();
}

// The keys of an earlier session, as a key record of `length` bytes, for
// the next zl_run to take first. Returns 0, and keeps none, where they are
// no record.
EMSCRIPTEN_KEEPALIVE int zl_replay(const char* record, int length) {
  auto keys = zl::KeysOfRecord(std::string_view(record, static_cast<std::size_t>(length)));
  if (!keys) {
    replayed.clear();
    return 0;
  }
  replayed = std::move(*keys);
  return 1;
}

// The running session's tick count (the last session's after its end).
EMSCRIPTEN_KEEPALIVE std::uint32_t zl_session_ticks() {
  return sessionTicks;
}

// Every key the running session took so far (the last session's after its
// end), as a key record: its bytes, and their number.
EMSCRIPTEN_KEEPALIVE const char* zl_taken_keys() {
  return device ? device->TakenKeys().data() : endedKeys.data();
}
EMSCRIPTEN_KEEPALIVE int zl_taken_keys_length() {
  return static_cast<int>(device ? device->TakenKeys().size() : endedKeys.size());
}

}  // extern "C"
