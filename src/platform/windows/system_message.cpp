/*
 * Words Windows errors as UTF-8 text and gets failure lines out to standard error. SystemError
 * takes the thread's last error and has SystemMessage look up its text, which comes back wide and
 * is converted. Reporting goes the other way, from UTF-8 to wide text, when standard error is a
 * console. Both conversions ask for the length first, then fill a string of that size.
 */
#include "platform/windows/system_message.hpp"

#include <windows.h>

#include <string>

#include "platform/windows/windows_console.hpp"

namespace zl {
namespace {

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) {
    return {};
  }
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

}  // namespace

std::string SystemMessage(unsigned long error, unsigned short language) {
  wchar_t* buffer = nullptr;
  // The system allocates the text itself and stores its address through the cast pointer; inserts
  // such as %1 stay as they are, since no arguments are passed.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) {
    return "error " + std::to_string(error);
  }
  std::wstring_view text(buffer, length);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.remove_suffix(1);
  }
  std::string message = Utf8(text);
  // `text` views this buffer, so it is freed only after the conversion.
  LocalFree(buffer);
  return message;
}

std::runtime_error SystemError(std::string_view doing) {
  // Taken first, because later calls may overwrite the thread's last error.
  const DWORD error = GetLastError();
  return std::runtime_error(std::string(doing) + ": " + SystemMessage(error));
}

void ReportFailureOnWindowsConsole(std::string_view message) {
  const std::string line = "zorbis-lab: " + std::string(message) + "\n";
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  // This succeeds only for a console, so a redirected standard error gets bytes.
  if (GetConsoleMode(errors, &mode) != 0) {
    const std::wstring wide = Wide(line);
    DWORD written = 0;
    WriteConsoleW(errors, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteAllToHandle(errors, line);
  }
}

}  // namespace zl
