// The host's string pieces that need no host: a buffer of code units over an allocator, narrow text widened as the
// host widens it, and the host's case-insensitive compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace hostkit {

// A buffer of `length` units and a terminating NUL, from `allocate(bytes)` (the caller's allocator, which the
// caller's free gives back); null for no units.
template <typename Allocate>
char16_t* UnitsOver(const char16_t* units, std::size_t length, Allocate&& allocate) {
  if (length == 0) {
    return nullptr;
  }
  auto* buffer = static_cast<char16_t*>(allocate((length + 1) * sizeof(char16_t)));
  std::memcpy(buffer, units, length * sizeof(char16_t));
  buffer[length] = 0;
  return buffer;
}

// One byte of narrow text as the host widens it: the unit of the same number.
inline char16_t WidenedUnit(char byte) { return static_cast<char16_t>(static_cast<unsigned char>(byte)); }

// Narrow text in a buffer of units from `allocate`, one unit a byte as the host widens it (non-ASCII conversion is
// left to the host itself), NUL-terminated; null for no text. *length is the units before the NUL.
template <typename Allocate>
char16_t* WidenedOver(const char* narrow, std::size_t* length, Allocate&& allocate) {
  *length = std::strlen(narrow);
  if (*length == 0) {
    return nullptr;
  }
  auto* buffer = static_cast<char16_t*>(allocate((*length + 1) * sizeof(char16_t)));
  for (std::size_t i = 0; i < *length; ++i) {
    buffer[i] = WidenedUnit(narrow[i]);
  }
  buffer[*length] = 0;
  return buffer;
}

// 0 when the first `count` units of both texts match, ASCII letters folded and nothing else; else the sign of the
// first difference. A NUL in both ends the comparison.
int32_t AsciiStrnicmp(const char16_t* a, const char16_t* b, uint64_t count);

}  // namespace hostkit
