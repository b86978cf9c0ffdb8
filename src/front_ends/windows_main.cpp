// Zorbi's Lab: start-up, then the program in the Windows console (or on a
// file or pipe).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "console/text_screen.hpp"
#include "front_ends/exit_status_for.hpp"
#include "front_ends/platform_help.hpp"
#include "options/command_line.hpp"
#include "options/exit_status.hpp"
#include "options/program_options.hpp"
#include "platform/core/environment.hpp"
#include "platform/core/tick_clock.hpp"
#include "platform/terminal/plain_text_display.hpp"
#include "platform/terminal/terminal_display.hpp"
#include "platform/windows/system_message.hpp"
#include "platform/windows/windows_console.hpp"
#include "platform/windows/windows_console_control.hpp"
#include "platform/windows/windows_console_device.hpp"
#include "platform/windows/windows_console_keyboard.hpp"
#include "platform/windows/windows_console_output.hpp"
#include "platform/windows/windows_console_setup.hpp"
#include "platform/windows/windows_console_traits.hpp"
#include "platform/windows/windows_console_undo_list.hpp"
#include "program/program.hpp"

namespace {

bool Closed(HANDLE handle) {
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

int Run(const zl::ProgramOptions& options, zl::WindowsConsole& console,
        zl::WindowsConsoleUndoList& undoList, HANDLE input, HANDLE output, int columns) {
  const bool keysFromConsole = console.Mode(zl::WindowsConsoleStream::kInput).has_value();
  const bool plainOutput = !console.Mode(zl::WindowsConsoleStream::kOutput).has_value();
  if (!zl::InstallWindowsConsoleControl({.ctrlCIsAKey = keysFromConsole})) {
    zl::ReportFailure("cannot set up the console's control handler");
    return zl::kExitFailure;
  }
  switch (zl::TakeWindowsConsole(console, undoList)) {
    case zl::WindowsConsoleSetup::kTaken:
      break;
    case zl::WindowsConsoleSetup::kNoVirtualTerminal:
      undoList.Leave(false);
      zl::ReportFailure(
          "the console takes no virtual-terminal sequences (Windows 10 1809 or later)");
      return zl::kExitFailure;
    case zl::WindowsConsoleSetup::kRefused:
      undoList.Leave(false);
      zl::ReportFailure("cannot set up the console");
      return zl::kExitFailure;
  }

  zl::HandleOutput plain(output);
  // Asked before the first frame, with the console's virtual-terminal
  // output on.
  const zl::WindowsConsoleOutput consoleOutput =
      plainOutput ? zl::WindowsConsoleOutput::kCarriesOutSequences
                  : zl::ProbeWindowsConsoleOutput(console);
  zl::WindowsConsolePort port(console, undoList, consoleOutput);
  std::unique_ptr<zl::Display> display;
  if (plainOutput) {
    display = std::make_unique<zl::PlainTextDisplay>(plain);
  } else {
    // no-color.org: with NO_COLOR set, the console's own colours.
    display = std::make_unique<zl::TerminalDisplay>(
        zl::TerminalDisplay::Options{.colour = !zl::EnvironmentSet("NO_COLOR"),
                                     .traits = zl::kWindowsConsoleTraits},
        port);
  }
  zl::WindowsConsoleKeyboard keyboard(input, keysFromConsole);
  zl::WindowsConsoleDevice device(keyboard, *display);

  // The console adopts the text mode the window allows: 40 columns in a
  // window too narrow for 80.
  zl::TextScreen screen(zl::TextScreen::WidthFor(columns));
  const std::uint32_t ticks = options.ticks ? *options.ticks : zl::TicksSinceMidnight();
  const zl::Outcome outcome = zl::RunProgram(screen, device, ticks);
  display->Finish(screen);
  if (!undoList.Leave(false)) {
    zl::ReportFailure("cannot give the console back");
    return zl::kExitFailure;
  }
  return zl::ExitStatusFor(outcome);
}

}  // namespace

int main(int argc, char** argv) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const auto start = zl::StartFromCommandLine(argc, argv, Closed(output), zl::kWindowsHelp);
  if (const int* status = std::get_if<int>(&start)) {
    return *status;
  }
  const auto& options = std::get<zl::ProgramOptions>(start);
  if (Closed(input)) {
    zl::ReportFailure("standard input is closed");
    return zl::kExitFailure;
  }
  // The console and what the run changes on it live as long as the
  // process: the control handler's thread may still be giving the console
  // back through them when main returns.
  auto& console = *new zl::WindowsConsole(input, output);
  int columns = zl::TextScreen::kMaxWidth;
  if (const auto window = console.Window()) {
    columns = window->columns;
    if (!zl::LargeEnough(window->columns, window->rows, zl::kWindowsHelp.screen)) {
      return zl::kExitFailure;
    }
  }
  // Given back on every way out: here, or by the control handler and the
  // crash filter.
  auto& undoList = *new zl::WindowsConsoleUndoList(console);
  try {
    return Run(options, console, undoList, input, output, columns);
  } catch (const std::exception& failure) {
    undoList.Leave(false);
    zl::ReportFailureOnWindowsConsole(failure.what());
    return zl::kExitFailure;
  }
}
