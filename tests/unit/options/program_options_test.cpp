// The command line: which arguments are options, which are usage errors,
// and the texts --help and --version show.

#include "options/program_options.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "front_ends/platform_help.hpp"

namespace zl::test {
namespace {

// Runs command lines through the option parser and checks the result, then checks the help and
// version texts. The parse test walks a table of argument lists, builds an argv from each as main
// would receive it, and expects either parsed options or a one-line usage error. The help test
// renders the text for each platform in a second table, looks for shared and platform-specific
// words, and passes the text on for a check of its line layout. The tables are constant and the
// tests share no other state, so they can run in any order.
struct ParseCase {
  std::vector<const char*> arguments = {};  // after the program name
  // What comes out: options, or a usage error whose message holds `error`.
  std::optional<std::uint32_t> ticks = std::nullopt;
  bool help = false;
  bool version = false;
  // Null means the parse must succeed. When set, the other expected fields are not looked at.
  const char* error = nullptr;
};

// A row names only the fields that differ from the defaults, in the order the struct declares
// them, as designated initializers require. A repeated option shows that the last one wins: 7 and
// then 9 gives 9.
const ParseCase kParseCases[] = {
    {.arguments = {}},
    {.arguments = {"--ticks", "0"}, .ticks = 0},
    {.arguments = {"--ticks", "1573039"}, .ticks = 1573039},
    {.arguments = {"--ticks=5"}, .ticks = 5},
    {.arguments = {"--ticks=0"}, .ticks = 0},
    {.arguments = {"--ticks", "7", "--ticks=9"}, .ticks = 9},
    {.arguments = {"--ticks", "1573040"}, .error = "not '1573040'"},
    {.arguments = {"--ticks", "-1"}, .error = "not '-1'"},
    {.arguments = {"--ticks", "1e3"}, .error = "not '1e3'"},
    {.arguments = {"--ticks", "+5"}, .error = "not '+5'"},
    {.arguments = {"--ticks", " 5"}, .error = "not ' 5'"},
    {.arguments = {"--ticks", "99999999999999999999"}, .error = "not '99999999999999999999'"},
    {.arguments = {"--ticks", ""}, .error = "from 0 to 1573039, not ''"},
    {.arguments = {"--ticks="}, .error = "from 0 to 1573039, not ''"},
    {.arguments = {"--ticks"}, .error = "--ticks needs a tick count"},
    {.arguments = {"--ticks", "--help"}, .error = "not '--help'"},
    {.arguments = {"--help"}, .help = true},
    {.arguments = {"--version"}, .version = true},
    // The first of --help and --version ends the parse.
    {.arguments = {"--help", "--bogus"}, .help = true},
    {.arguments = {"--version", "--help"}, .version = true},
    {.arguments = {"--ticks", "3", "--help"}, .ticks = 3, .help = true},
    {.arguments = {"--bogus", "--help"}, .error = "unknown option '--bogus'"},
    {.arguments = {"--help=yes"}, .error = "option '--help' takes no value"},
    {.arguments = {"--version=1"}, .error = "option '--version' takes no value"},
    {.arguments = {"--tick", "5"}, .error = "unknown option '--tick'"},
    {.arguments = {"--ticksx=5"}, .error = "unknown option '--ticksx=5'"},
    {.arguments = {"-h"}, .help = true},
    {.arguments = {"-V"}, .version = true},
    {.arguments = {"-V", "--bogus"}, .version = true},
    {.arguments = {"-x"}, .error = "unknown option '-x'"},
    {.arguments = {"-hV"}, .error = "unknown option '-hV'"},
    {.arguments = {"-"}, .error = "unexpected argument '-'"},
    // "--" ends the options; there are no operands to follow it.
    {.arguments = {"--"}},
    {.arguments = {"--ticks", "4", "--"}, .ticks = 4},
    {.arguments = {"--", "--ticks", "4"}, .error = "unexpected argument '--ticks'"},
    {.arguments = {"--", "--help"}, .error = "unexpected argument '--help'"},
    {.arguments = {"--", "--"}, .error = "unexpected argument '--'"},
    {.arguments = {"--ticks", "--"}, .error = "not '--'"},
    {.arguments = {"5"}, .error = "unexpected argument '5'"},
    {.arguments = {"--ticks", "5", "6"}, .error = "unexpected argument '6'"},
};

// Brackets keep empty and blank arguments visible in a failure trace: "--ticks" followed by ""
// reads "zorbis-lab [--ticks] []".
std::string Describe(const std::vector<const char*>& arguments) {
  std::string text = "zorbis-lab";
  for (const char* argument : arguments) {
    text += " [";
    text += argument;
    text += "]";
  }
  return text;
}

TEST(ProgramOptionsTest, ParsesEachCommandLine) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(Describe(c.arguments));
    std::vector<const char*> argv{"zorbis-lab"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // The language promises main a null pointer at argv[argc], so the list ends with one here too.
    argv.push_back(nullptr);
    // The count leaves out the closing null: for "--ticks" and "5" the vector holds four pointers
    // and argc is 3.
    const auto parsed = ParseProgramOptions(static_cast<int>(argv.size() - 1), argv.data());

    if (c.error != nullptr) {
      const auto* usage = std::get_if<UsageError>(&parsed);
      // A failed ASSERT returns from the whole test, so the rows after it are not run; this also
      // keeps the null pointer from being dereferenced below.
      ASSERT_NE(usage, nullptr);
      EXPECT_NE(usage->message.find(c.error), std::string::npos) << usage->message;
      EXPECT_EQ(usage->message.find('\n'), std::string::npos) << "one line";
      // A usage error holds no options, so the checks below would fail on it.
      continue;
    }
    const auto* options = std::get_if<ProgramOptions>(&parsed);
    // The streamed message is evaluated only on failure. On success std::get would throw, as the
    // variant then holds options.
    ASSERT_NE(options, nullptr) << std::get<UsageError>(parsed).message;
    // Compares optionals, so an explicit 0 differs from no tick count at all.
    EXPECT_EQ(options->ticks, c.ticks);
    EXPECT_EQ(options->help, c.help);
    EXPECT_EQ(options->version, c.version);
  }
}

// Lines of at most 79 columns, no trailing blank, no tab.
void ExpectLinesFit(const std::string& help) {
  std::istringstream lines(help);
  int number = 0;
  // getline drops the newline, so it does not count towards the width, and a final newline adds no
  // empty line.
  for (std::string line; std::getline(lines, line);) {
    ++number;
    // Counts bytes, which equal columns only while the text is ASCII.
    EXPECT_LE(line.size(), 79u) << "line " << number << ": " << line;
    EXPECT_FALSE(line.ends_with(" ")) << "line " << number << ": " << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number;
  }
}

struct HelpCase {
  const char* name;
  // Held by reference, so the object must outlive the table.
  const PlatformHelp& platform;
  std::vector<const char*> platformWords;  // what differs on each platform
};

// Each front end's help, on every host: the Windows one is checked on POSIX too.
const HelpCase kHelpCases[] = {
    {"Terminal",
     kTerminalHelp,
     {"a terminal has no snow", "stty erase", "dumb", "LC_CTYPE", "cannot read its input",
      "signal"}},
    {"Windows",
     kWindowsHelp,
     {"a console has no snow", "not a console", "Windows 10 1809", "Ctrl-Break", "not read"}},
};

TEST(ProgramOptionsTest, HelpNamesEveryOptionAndVariableInLinesThatFit) {
  for (const HelpCase& c : kHelpCases) {
    SCOPED_TRACE(c.name);
    const std::string help = HelpText(c.platform);
    ASSERT_TRUE(help.starts_with("Usage: zorbis-lab "));
    ASSERT_TRUE(help.ends_with("\n"));
    // Words that the help must hold on both platforms.
    for (const char* word :
         {"--ticks N", "--ticks=N", "-h, --help", "-V, --version", "end of the options", "1573039",
          "ESCDELAY", "NO_COLOR", "CGASNOWCHK", "TERM", "form feed", "Exit status",
          "refuses to start", "2  for a usage error"}) {
      EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    for (const char* word : c.platformWords) {
      EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    ExpectLinesFit(help);
  }
}

TEST(ProgramOptionsTest, VersionIsTheProjectVersion) {
  // Adjacent literals join at compile time, so the macro must expand to a string literal: "1.2"
  // would give "zorbis-lab 1.2" and a newline.
  EXPECT_EQ(VersionText(), "zorbis-lab " ZORBIS_LAB_VERSION "\n");
}

}  // namespace
}  // namespace zl::test
