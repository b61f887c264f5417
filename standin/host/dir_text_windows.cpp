// The host's text for a folder on Windows: the ANSI code page, as the narrow calls give it, or UTF-8.
#include <windows.h>

#include <string>

#include "standin.h"

namespace standin {

std::string HostDirText(const std::filesystem::path& dir, DirEncoding encoding) {
  std::wstring wide = dir.generic_wstring();
  while (wide.size() > 1 && (wide.back() == L'/' || wide.back() == L'\\')) {
    wide.pop_back();
  }
  if (wide.empty()) {
    return {};
  }
  const UINT code_page = encoding == DirEncoding::Utf8 ? CP_UTF8 : CP_ACP;
  const int length = static_cast<int>(wide.size());
  // Characters the code page cannot hold come out as its default character, "?".
  const int size = WideCharToMultiByte(code_page, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
  return text;
}

}  // namespace standin
