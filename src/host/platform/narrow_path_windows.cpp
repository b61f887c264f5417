// The host's narrow text as a path on Windows: the ANSI code page first, UTF-8 second.
#include <windows.h>

#include "host/platform/narrow_path.h"

namespace {

// False when `flags` reject the bytes as that code page.
bool Widen(const std::string& text, UINT code_page, DWORD flags, std::wstring& wide) {
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  if (size <= 0) {
    return false;
  }
  wide.assign(static_cast<std::size_t>(size), L'\0');
  return MultiByteToWideChar(code_page, flags, text.data(), length, wide.data(), size) == size;
}

}  // namespace

std::vector<std::filesystem::path> NarrowPathReadings(const std::string& text) {
  std::vector<std::filesystem::path> readings;
  std::wstring ansi;
  if (text.empty() || Widen(text, CP_ACP, 0, ansi)) {
    readings.emplace_back(ansi);
  }
  std::wstring utf8;
  if (!text.empty() && Widen(text, CP_UTF8, MB_ERR_INVALID_CHARS, utf8) && utf8 != ansi) {
    readings.emplace_back(utf8);
  }
  return readings;
}
