// The program's first frame as the page gets it, run when the site is built
// (under Node.js), so that index.html shows the title screen at once without
// a copy kept by hand. Prints, for the mode of argv[1] columns, the cursor's
// row and column on the first line, then the 25 rows as index.html's
// elements, one after the other on the second.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console_device.hpp"
#include "console/text_screen.hpp"
#include "platform/web/web_device.hpp"
#include "program/program.hpp"

namespace {

// A page that keeps what the first wait shows, and then ends the session:
// no key ever comes.
class FirstFramePage final : public zl::Page {
 public:
  void ShowRow(int row, std::string_view text) override {
    rows_.at(static_cast<std::size_t>(row - 1)) = std::string(text);
  }
  void ShowCursor(int row, int column) override {
    cursorRow_ = row;
    cursorColumn_ = column;
  }
  void HideCursor() override {}
  void Announce(std::string_view /*rows*/) override {}
  void LineStarts() override {}
  void Frame(std::string_view /*text*/) override {}
  void AwaitInput() override {
    if (!printed_) {
      Print();
      printed_ = true;
    }
    throw zl::InputClosed{};
  }

 private:
  void Print() const {
    std::string out = std::to_string(cursorRow_) + " " + std::to_string(cursorColumn_) + "\n";
    for (const std::string& row : rows_) {
      out += "<div>";
      for (const char byte : row) {
        switch (byte) {
          case '&':
            out += "&amp;";
            break;
          case '<':
            out += "&lt;";
            break;
          case '>':
            out += "&gt;";
            break;
          default:
            out += byte;
        }
      }
      out += "</div>";
    }
    out += "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
  }

  std::array<std::string, zl::TextScreen::kHeight> rows_{};
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool printed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: first-frame COLUMNS\n", stderr);
    return 2;
  }
  FirstFramePage page;
  zl::WebDevice device(page);
  zl::TextScreen screen(zl::TextScreen::WidthFor(std::atoi(argv[1])));
  // The title does not depend on the tick count.
  zl::RunProgram(screen, device, 0);
  return 0;
}
