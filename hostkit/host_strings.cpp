/*
 * Compares two UTF-16 texts unit by unit with a-z folded to upper case, so "a" (97, folded to 65)
 * sorts before "_" (95).
 */
#include "host_strings.h"

namespace hostkit {

int32_t AsciiStrnicmp(const char16_t* a, const char16_t* b, uint64_t count) {
  const auto fold = [](char16_t unit) {
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
  };
  for (uint64_t i = 0; i < count; ++i) {
    const char16_t x = fold(a[i]);
    const char16_t y = fold(b[i]);
    if (x != y) {
      return x < y ? -1 : 1;
    }
    if (x == 0) {
      return 0;
    }
  }
  return 0;
}

}  // namespace hostkit
