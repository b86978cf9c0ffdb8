#include "platform/web/web_device.hpp"

#include <algorithm>
#include <cstddef>

#include "console/row_text.hpp"
#include "platform/core/cp437.hpp"
#include "platform/web/browser_keys.hpp"
#include "platform/web/spoken_rows.hpp"

namespace zl {
namespace {

// The glyphs of the first `columns` cells of `row`.
std::string RowGlyphs(const TextScreen& screen, int row, int columns) {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    text += GlyphUtf8(screen.At(row, column).code);
  }
  return text;
}

std::vector<std::string> WindowRows(const TextScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= TextScreen::kWindowRows; ++row) {
    rows.push_back(RowGlyphs(screen, row, LastColumnWithText(screen, row, screen.width())));
  }
  return rows;
}

}  // namespace

void WebDevice::Type(std::string_view utf8) {
  const std::vector<Key> typed = KeysForText(utf8);
  const std::size_t kept = std::min(typed.size(), kLineCapacity);
  keys_.insert(keys_.end(), typed.begin(), typed.begin() + static_cast<std::ptrdiff_t>(kept));
}

void WebDevice::Show(const TextScreen& screen) {
  for (int row = 1; row <= TextScreen::kHeight; ++row) {
    std::string text = RowGlyphs(screen, row, screen.width());
    // Never empty (a glyph a column), so the first frame sends every row.
    std::string& shown = shown_[static_cast<std::size_t>(row - 1)];
    if (text != shown) {
      page_.ShowRow(row, text);
      shown = std::move(text);
    }
  }
  if (screen.cursorHidden()) {
    page_.HideCursor();
  } else if (screen.WrapPending()) {
    // A pending wrap stands, in effect, at the start of the row below the
    // window, which the page always has.
    page_.ShowCursor(TextScreen::kWindowRows + 1, 1);
  } else {
    page_.ShowCursor(screen.cursorRow(), screen.cursorColumn());
  }
}

void WebDevice::AnnounceNewRows(const TextScreen& screen) {
  std::string spoken;
  for (const std::string& row : SpokenRows(beforeLine_, WindowRows(screen))) {
    std::string words = WithoutRules(row);
    if (!words.empty()) {
      spoken += words;
      spoken += '\n';
    }
  }
  page_.Announce(spoken);
}

void WebDevice::SendFrame(const TextScreen& screen) {
  std::string frame;
  for (const std::string& row : WindowRows(screen)) {
    frame += row;
    frame += '\n';
  }
  page_.Frame(frame);
}

void WebDevice::Finish(const TextScreen& screen) {
  Show(screen);
  page_.HideCursor();
  AnnounceNewRows(screen);
  SendFrame(screen);
}

Key WebDevice::WaitForKey(const TextScreen& screen) {
  // Keys already queued (a paste) are taken without a frame each: the page
  // shows where they lead.
  if (keys_.empty()) {
    Show(screen);
  }
  if (lineStarts_) {
    lineStarts_ = false;
    AnnounceNewRows(screen);
    SendFrame(screen);
    page_.LineStarts();
  }
  while (keys_.empty()) {
    page_.AwaitInput();
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void WebDevice::LineEnds(const TextScreen& screen) {
  beforeLine_ = WindowRows(screen);
}

}  // namespace zl
