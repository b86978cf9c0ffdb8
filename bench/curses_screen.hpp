#pragma once

// The baseline for the renderer's bytes: ncurses, the best-known terminal
// library, drawing the same screens onto the same terminal type. Its output
// goes to a file, never to a terminal; only the byte counts matter.

#include <cstdio>
#include <string>

#include "console/text_screen.hpp"

namespace zl::bench {

class CursesScreen {
 public:
  // An 80x25 (`rows` x `columns`) terminal of type `term`, in colour.
  CursesScreen(const std::string& term, int rows, int columns);
  ~CursesScreen();
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  // Draws `screen` and its cursor as one refresh; returns the bytes sent.
  std::string Draw(const TextScreen& screen);

 private:
  std::string Flushed();

  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
  void* terminal_ = nullptr;  // SCREEN*, kept out of this header
  std::size_t written_ = 0;
  int rows_;
  int columns_;
};

}  // namespace zl::bench
