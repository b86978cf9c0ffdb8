#pragma once

namespace zl {

// Which of standard input and output were closed when the program started
// (a closed standard error matters to nobody once it is reopened).
struct ClosedStandardDescriptors {
  bool input = false;
  bool output = false;
};

// Opens /dev/null on each of descriptors 0 to 2 that is closed, so that no
// descriptor the program opens later (its signal pipe, say) takes the place
// of one, to be read as the keyboard or written as the screen. Call it first
// thing. Returns false when /dev/null cannot be opened.
bool OpenClosedStandardDescriptors(ClosedStandardDescriptors& closed);

}  // namespace zl
