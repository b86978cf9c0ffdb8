/*
 * Forwards each page call to a small JavaScript function that calls a method of Module.page or,
 * for waiting, parks a promise's resolver in Module.wakeUp. AwaitInput suspends the C++ side until
 * WakeUp resolves that promise. Text is decoded into a JavaScript string during the call, so a
 * view need only live until it returns.
 */
#include "platform/web_page/browser_page.hpp"

#include <emscripten.h>

#include <cstddef>

// The JavaScript halves. Text crosses as UTF-8 with its length, so that no
// copy with a terminating NUL is needed.

// clang-format off
EM_JS(void, zl_show_row, (int row, const char* text, std::size_t length), {
  Module.page.showRow(row, UTF8ToString(text, length));
});
EM_JS(void, zl_show_cursor, (int row, int column), {
  Module.page.showCursor(row, column);
});
EM_JS(void, zl_hide_cursor, (), {
  Module.page.hideCursor();
});
EM_JS(void, zl_announce, (const char* text, std::size_t length), {
  Module.page.announce(UTF8ToString(text, length));
});
EM_JS(void, zl_line_starts, (), {
  Module.page.lineStarts();
});
EM_JS(void, zl_frame, (const char* text, std::size_t length), {
  Module.page.frame(UTF8ToString(text, length));
});
EM_JS(void, zl_refuse, (const char* text, std::size_t length), {
  Module.page.refuse(UTF8ToString(text, length));
});
EM_ASYNC_JS(void, zl_await_input, (), {
  await new Promise((resolve) => { Module.wakeUp = resolve; });
});
// The resolver is taken out before it is called, so a second wake, or one with no wait open, does
// nothing.
EM_JS(void, zl_wake_up, (), {
  const wakeUp = Module.wakeUp;
  Module.wakeUp = null;
  if (wakeUp) wakeUp();
});
// clang-format on

namespace zl {

void BrowserPage::ShowRow(int row, std::string_view text) {
  zl_show_row(row, text.data(), text.size());
}

void BrowserPage::ShowCursor(int row, int column) {
  zl_show_cursor(row, column);
}

void BrowserPage::HideCursor() {
  zl_hide_cursor();
}

void BrowserPage::Announce(std::string_view rows) {
  zl_announce(rows.data(), rows.size());
}

void BrowserPage::LineStarts() {
  zl_line_starts();
}

void BrowserPage::Frame(std::string_view text) {
  zl_frame(text.data(), text.size());
}

// WebDevice::WaitForKey checks its queue again after each return, so a wake without a key just
// leads to another wait.
void BrowserPage::AwaitInput() {
  zl_await_input();
}

void BrowserPage::WakeUp() {
  zl_wake_up();
}

void BrowserPage::Refuse(std::string_view message) {
  zl_refuse(message.data(), message.size());
}

}  // namespace zl
