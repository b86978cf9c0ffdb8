/*
 * Settles what comes before a run: the command line, the answers to --help and --version, and the
 * window's size. StartFromCommandLine yields either options to run with or a status to end with,
 * so a caller tests for the int first.
 */
#include "options/command_line.hpp"

#include <cstdio>
#include <string>

#include "console/text_screen.hpp"
#include "options/exit_status.hpp"

namespace zl {

void ReportFailure(std::string_view message) {
  // A string_view need not end in a NUL, so the precision limits what is read.
  std::fprintf(stderr, "zorbis-lab: %.*s\n", static_cast<int>(message.size()), message.data());
}

std::variant<ProgramOptions, int> StartFromCommandLine(int argc, const char* const* argv,
                                                       bool outputClosed,
                                                       const PlatformHelp& platform) {
  auto parsed = ParseProgramOptions(argc, argv);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    ReportFailure(usage->message + " (try --help)");
    return kExitUsage;
  }
  if (outputClosed) {
    ReportFailure("standard output is closed");
    return kExitFailure;
  }
  const auto& options = std::get<ProgramOptions>(parsed);
  if (!options.help && !options.version) {
    return options;
  }
  const std::string text = options.help ? HelpText(platform) : std::string(VersionText());
  // fwrite may only fill stdio's buffer; the flush makes a write error, such as a full disk, show
  // while the status can still report it.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    ReportFailure("cannot write to standard output");
    return kExitFailure;
  }
  return kExitSuccess;
}

bool LargeEnough(int columns, int rows, std::string_view window) {
  constexpr int kMinimumColumns = TextScreen::kNarrowWidth;
  constexpr int kMinimumRows = TextScreen::kWindowRows;
  if (columns >= kMinimumColumns && rows >= kMinimumRows) {
    return true;
  }
  std::fprintf(stderr, "zorbis-lab: the %.*s is %dx%d; it needs at least %dx%d\n",
               static_cast<int>(window.size()), window.data(), columns, rows, kMinimumColumns,
               kMinimumRows);
  return false;
}

}  // namespace zl
