/*
 * Draws screens through ncurses into a temporary file and returns the bytes each refresh added to
 * it. The constructor starts ncurses on that file; each Draw then fills stdscr, refreshes once and
 * collects the new bytes through Flushed. The drawing calls work on process-wide ncurses state,
 * and a UTF-8 locale must be set beforehand for the glyphs to decode.
 */
#include "curses_screen.hpp"

#ifndef NCURSES_WIDECHAR
// Must be set before curses.h, which may otherwise not declare cchar_t and setcchar.
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <cstdlib>
#include <cwchar>
#include <stdexcept>

#include "platform/core/cp437.hpp"

namespace zl::bench {
namespace {

constexpr short kCellPair = 1;

wchar_t WideGlyph(std::uint8_t code) {
  const std::string_view glyph = GlyphUtf8(code);
  std::mbstate_t state{};
  wchar_t wide = L' ';
  // mbrtowc reports failure as size_t -1 or -2, both larger than any glyph's length, so one
  // comparison catches both.
  if (std::mbrtowc(&wide, glyph.data(), glyph.size(), &state) > glyph.size()) {
    throw std::runtime_error("a glyph the locale cannot decode");
  }
  return wide;
}

}  // namespace

CursesScreen::CursesScreen(const std::string& term, int rows, int columns)
    : rows_(rows), columns_(columns) {
  // Not a terminal: ncurses takes the size from the environment.
  ::setenv("LINES", std::to_string(rows).c_str(), 1);
  ::setenv("COLUMNS", std::to_string(columns).c_str(), 1);
  output_ = std::tmpfile();
  input_ = std::fopen("/dev/null", "r");
  if (output_ == nullptr || input_ == nullptr) {
    throw std::runtime_error("cannot open the files for ncurses");
  }
  SCREEN* screen = newterm(term.c_str(), output_, input_);
  if (screen == nullptr) {
    throw std::runtime_error("ncurses does not know the terminal type " + term);
  }
  terminal_ = screen;
  start_color();
  init_pair(kCellPair, COLOR_WHITE, COLOR_BLACK);
  // Blank cells are light grey on black too, so that ncurses erases with
  // the cells' colours where the terminal has bce, as the renderer does.
  wbkgdset(stdscr, static_cast<chtype>(' ') | static_cast<chtype>(COLOR_PAIR(kCellPair)));
  // Moves written_ past whatever is already sent, so the first Draw returns only its own bytes.
  Flushed();
}

CursesScreen::~CursesScreen() {
  if (terminal_ != nullptr) {
    // endwin may still write to output_, so the streams are closed afterwards.
    endwin();
    delscreen(static_cast<SCREEN*>(terminal_));
  }
  if (output_ != nullptr) {
    std::fclose(output_);
  }
  if (input_ != nullptr) {
    std::fclose(input_);
  }
}

// Returns the file from written_ to its end: from 100 to 130, 30 bytes.
std::string CursesScreen::Flushed() {
  std::fflush(output_);
  const auto end = static_cast<std::size_t>(std::ftell(output_));
  std::string fresh(end - written_, '\0');
  std::fseek(output_, static_cast<long>(written_), SEEK_SET);
  const std::size_t read = std::fread(fresh.data(), 1, fresh.size(), output_);
  fresh.resize(read);
  // The next output must land after what was read; C also requires a seek between reading and
  // writing a stream.
  std::fseek(output_, 0, SEEK_END);
  written_ = end;
  return fresh;
}

std::string CursesScreen::Draw(const TextScreen& screen) {
  const int rows = std::min(rows_, TextScreen::kHeight);
  const int columns = std::min(columns_, screen.width());
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const wchar_t glyph[2] = {WideGlyph(screen.At(row, column).code), L'\0'};
      cchar_t cell;
      setcchar(&cell, glyph, A_NORMAL, kCellPair, nullptr);
      mvwadd_wch(stdscr, row - 1, column - 1, &cell);  // ERR in the last cell: it is stored
    }
  }
  if (screen.cursorHidden()) {
    curs_set(0);
    // The cursor may stay wherever the update ends, which saves a move nobody would see.
    leaveok(stdscr, TRUE);
  } else {
    leaveok(stdscr, FALSE);
    if (screen.WrapPending()) {
      // Used as a 0-based row, kWindowRows means the row after that many; the minimum keeps it on
      // the terminal, at most 24 of 25 rows.
      wmove(stdscr, std::min(TextScreen::kWindowRows, rows - 1), 0);
    } else {
      wmove(stdscr, screen.cursorRow() - 1, screen.cursorColumn() - 1);
    }
    curs_set(1);
  }
  wnoutrefresh(stdscr);
  doupdate();
  return Flushed();
}

}  // namespace zl::bench
