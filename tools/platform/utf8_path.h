// Paths to and from UTF-8 text, the same under C++17 and C++20 (where u8string() became std::u8string).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A path named by UTF-8 text, whatever the platform's own narrow encoding is.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
#if defined(__cpp_char8_t)
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
  return std::filesystem::u8path(text.begin(), text.end());
#endif
}

// A path as UTF-8 text, with the platform's separators.
inline std::string Utf8(const std::filesystem::path& path) {
  const auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A path as UTF-8 text, with forward slashes.
inline std::string GenericUtf8(const std::filesystem::path& path) {
  const auto text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}
