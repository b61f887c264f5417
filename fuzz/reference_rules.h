// The matching rule written out plainly, the oracle the fuzzers hold the plugin to.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace reference {

inline char16_t Fold(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit; }

// The entry up to its first NUL, one code unit a byte, found anywhere in the
// path with 'a'-'z' folded and all else exact.
inline bool Match(const std::string& entry, const std::u16string& path) {
  std::u16string wide;
  for (const char c : entry) {
    if (c == '\0') {
      break;
    }
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  if (wide.empty()) {
    return true;
  }
  for (std::size_t i = 0; i + wide.size() <= path.size(); ++i) {
    if (std::equal(wide.begin(), wide.end(), path.begin() + static_cast<std::ptrdiff_t>(i),
                   [](char16_t a, char16_t b) { return Fold(a) == Fold(b); })) {
      return true;
    }
  }
  return false;
}

inline bool AnyMatch(const std::vector<std::string>& list, const std::u16string& path) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return Match(e, path); });
}

// The place of the first entry of `list` that matches, or the list's size when none does.
inline std::size_t FirstMatch(const std::vector<std::string>& list, const std::u16string& path) {
  std::size_t i = 0;
  while (i < list.size() && !Match(list[i], path)) {
    ++i;
  }
  return i;
}

// Up to four entries of `entries`, split at '|', each to the list its two bits
// of `lists` name (the fourth value drops it).
template <typename Settings>
void SplitIntoLists(const std::string& entries, unsigned lists, Settings& settings) {
  std::size_t start = 0;
  for (int i = 0; i < 4 && start <= entries.size(); ++i) {
    std::size_t end = entries.find('|', start);
    if (end == std::string::npos) {
      end = entries.size();
    }
    const std::string piece = entries.substr(start, end - start);
    switch ((lists >> (2 * i)) & 3U) {
      case 0: settings.blacklist.push_back(piece); break;
      case 1: settings.whitelist.push_back(piece); break;
      case 2: settings.ignore_list.push_back(piece); break;
      default: break;
    }
    start = end + 1;
  }
}

}  // namespace reference
