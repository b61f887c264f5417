// Text equality for the readers of log lines, which compare every line of a log: the platform's own, but in
// WebAssembly eight bytes at a time, since the page's libc compares a byte at a time (a quarter of its time on a
// server's log went there).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

inline bool SameText(std::string_view a, std::string_view b) {
#ifdef __EMSCRIPTEN__
  if (a.size() != b.size()) {
    return false;
  }
  const std::size_t n = a.size();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      return false;
    }
  }
  for (; i < n; ++i) {
    if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
#else
  return a == b;
#endif
}

// Whether `text` ends with `end`.
inline bool EndsWithText(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && SameText(text.substr(text.size() - end.size()), end);
}
