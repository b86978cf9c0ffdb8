#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zl {

// The system's text for a Windows error code, as UTF-8 (from the wide text,
// in whatever language the system speaks), without its line end; in
// `language` (a LANGID) when it is not 0.
std::string SystemMessage(unsigned long error, unsigned short language = 0);

// A failure of `doing` ("writing to the console") with the text of the
// calling thread's last error, for the top to report.
std::runtime_error SystemError(std::string_view doing);

// "zorbis-lab: " and `message` (UTF-8) as one line on standard error: wide
// text on a console, whatever its code page, else the UTF-8 bytes.
void ReportFailureOnWindowsConsole(std::string_view message);

}  // namespace zl
