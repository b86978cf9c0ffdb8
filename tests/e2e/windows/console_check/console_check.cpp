// Runs a program in this process's console and reports the console's modes
// and output code page before and after it, and its exit status, to the
// file named by ZL_CONSOLE_REPORT. While the program runs, a file named by
// ZL_CONSOLE_RESIZE that holds "columns rows" resizes the console's buffer
// and window, as a user's drag of the window would; the file is removed
// once done.
//
//   console_check program [arguments...]

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string ModesLine(const char* when) {
  DWORD input = 0;
  DWORD output = 0;
  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &input);
  GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &output);
  char line[128];
  std::snprintf(line, sizeof line, "%s input 0x%lx output 0x%lx code page %u\n", when,
                static_cast<unsigned long>(input), static_cast<unsigned long>(output),
                GetConsoleOutputCP());
  return line;
}

void ResizeIfAsked(const std::string& request) {
  std::FILE* file = std::fopen(request.c_str(), "r");
  if (file == nullptr) {
    return;
  }
  int columns = 0;
  int rows = 0;
  const bool read = std::fscanf(file, "%d %d", &columns, &rows) == 2;
  std::fclose(file);
  if (read) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    // Growing, the buffer first; shrinking, the window first.
    SetConsoleWindowInfo(output, TRUE, &window);
    SetConsoleScreenBufferSize(output,
                               COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
    SetConsoleWindowInfo(output, TRUE, &window);
  }
  std::remove(request.c_str());
}

// Ctrl-C is the program's: here it ends nothing. (Under wine the terminal's
// interrupt character reaches every process of the console as a control
// event.)
BOOL WINAPI IgnoreCtrlC(DWORD event) {
  return event == CTRL_C_EVENT ? TRUE : FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: console_check program [arguments...]\n");
    return 2;
  }
  std::string commandLine;
  for (int index = 1; index < argc; ++index) {
    commandLine += (index > 1 ? " \"" : "\"") + std::string(argv[index]) + "\"";
  }
  SetConsoleCtrlHandler(IgnoreCtrlC, TRUE);
  std::string report = ModesLine("before");
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &child) == 0) {
    std::fprintf(stderr, "console_check: cannot start %s\n", argv[1]);
    return 2;
  }
  const std::string resize = Environment("ZL_CONSOLE_RESIZE");
  while (WaitForSingleObject(child.hProcess, 20) == WAIT_TIMEOUT) {
    if (!resize.empty()) {
      ResizeIfAsked(resize);
    }
  }
  DWORD status = 0;
  GetExitCodeProcess(child.hProcess, &status);
  report += ModesLine("after");
  if (std::FILE* file = std::fopen(Environment("ZL_CONSOLE_REPORT").c_str(), "w")) {
    std::fputs(report.c_str(), file);
    std::fclose(file);
  }
  return static_cast<int>(status);
}
