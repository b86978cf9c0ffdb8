// Arguments quoted for messages: whatever the bytes, what comes out is safe
// to show on a terminal and still tells the user what was typed.

#include "options/quoted_text.hpp"

#include <gtest/gtest.h>
#include <locale.h>

#include <string>

namespace zl::test {
namespace {

// Selects `name` for this thread's LC_CTYPE while it lives.
class ScopedCharacterLocale {
 public:
  explicit ScopedCharacterLocale(const char* name)
      : locale_(::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
    EXPECT_NE(locale_, static_cast<locale_t>(nullptr)) << "locale " << name << " is missing";
    if (locale_ != static_cast<locale_t>(nullptr)) {
      previous_ = ::uselocale(locale_);
    }
  }
  ~ScopedCharacterLocale() {
    if (locale_ != static_cast<locale_t>(nullptr)) {
      ::uselocale(previous_);
      ::freelocale(locale_);
    }
  }
  ScopedCharacterLocale(const ScopedCharacterLocale&) = delete;
  ScopedCharacterLocale& operator=(const ScopedCharacterLocale&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = LC_GLOBAL_LOCALE;
};

struct QuoteCase {
  const char* locale;
  std::string text;
  std::string quoted;
};

const QuoteCase kQuoteCases[] = {
    {"C", "--bogus", "'--bogus'"},
    {"C", "", "''"},
    {"C", "\x1b]0;pwned\a", "'\\033]0;pwned\\a'"},
    {"C", "a\nb\tc\rd\be\ff\vg", "'a\\nb\\tc\\rd\\be\\ff\\vg'"},
    {"C", "it's a \\", "'it\\'s a \\\\'"},
    {"C", "\x7f\x01", "'\\177\\001'"},
    // Without a character set beyond ASCII, every other byte is unknown.
    {"C", "caf\xc3\xa9", "'caf\\303\\251'"},
    {"C.UTF-8", "caf\xc3\xa9", "'caf\xc3\xa9'"},
    // C1 controls: CSI as U+009B, and as a bare byte.
    {"C.UTF-8",
     "\xc2\x9b"
     "2J",
     "'\\302\\2332J'"},
    {"C.UTF-8",
     "\x9b"
     "2J",
     "'\\2332J'"},
    // A character cut short, then a good one.
    {"C.UTF-8",
     "\xe2\x95"
     "x\xe2\x95\x9b",
     "'\\342\\225x\xe2\x95\x9b'"},
};

TEST(QuotedTextTest, EscapesWhatTheLocaleCannotPrint) {
  for (const QuoteCase& c : kQuoteCases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.quoted);
    const ScopedCharacterLocale locale(c.locale);
    EXPECT_EQ(QuotedText(c.text), c.quoted);
  }
}

}  // namespace
}  // namespace zl::test
