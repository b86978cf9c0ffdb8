#pragma once

#include <string_view>

#include "platform/web/web_device.hpp"

namespace zl {

// The page of web/page.js, reached through the module's `page` object; the
// wait for input is an Asyncify sleep, so the browser's thread runs on.
class BrowserPage final : public Page {
 public:
  void ShowRow(int row, std::string_view text) override;
  void ShowCursor(int row, int column) override;
  void HideCursor() override;
  void Announce(std::string_view rows) override;
  void LineStarts() override;
  void Frame(std::string_view text) override;
  void AwaitInput() override;

  // Ends a wait in AwaitInput, if one is open: a key or text has come.
  static void WakeUp();
  // The session cannot start; `message` says why, in one line.
  static void Refuse(std::string_view message);
};

}  // namespace zl
