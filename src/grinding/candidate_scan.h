// The start positions where a path's code unit equals an entry's first unit after folding, found several at a time.
#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace candidate_scan {

inline char16_t FoldAsciiLetter(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
}

// Index of the lowest set bit of a non-zero word, without compiler intrinsics.
inline int LowestBit(uint32_t word) {
  static const int kDeBruijn[32] = {0,  1,  28, 2,  29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4,  8,
                                    31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6,  11, 5,  10, 9};
  return kDeBruijn[((word & (0U - word)) * 0x077CB531U) >> 27];
}

// Calls `visit(i)` for each i from 0 to `last` whose unit folds to `first` (an
// already folded unit), in increasing order, until a call returns true; true
// then. Reads path[0..last] only.
template <typename Visit>
bool ForEachCandidate(const char16_t* path, int32_t last, char16_t first, Visit&& visit) {
  int32_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  // A folded unit equals `first` when the unit is `first`, or its lower-case
  // letter when `first` is a capital: only 'a'-'z' fold.
  const bool letter = first >= u'A' && first <= u'Z';
  const __m128i same = _mm_set1_epi16(static_cast<int16_t>(first));
  const __m128i lower = _mm_set1_epi16(static_cast<int16_t>(letter ? first + 32 : first));
  const auto hits = [&](int32_t at) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path + at));
    return _mm_or_si128(_mm_cmpeq_epi16(units, same), _mm_cmpeq_epi16(units, lower));
  };
  // Sixteen units a round: the bytes of both halves packed into one mask, a bit a unit.
  for (; i + 16 <= last + 1; i += 16) {
    auto mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(hits(i), hits(i + 8))));
    while (mask != 0) {
      if (visit(i + LowestBit(mask))) {
        return true;
      }
      mask &= mask - 1;
    }
  }
  for (; i + 8 <= last + 1; i += 8) {
    // Two mask bits a unit; the even ones are enough.
    auto mask = static_cast<uint32_t>(_mm_movemask_epi8(hits(i))) & 0x5555U;
    while (mask != 0) {
      if (visit(i + LowestBit(mask) / 2)) {
        return true;
      }
      mask &= mask - 1;
    }
  }
#endif
  for (; i <= last; ++i) {
    if (FoldAsciiLetter(path[i]) == first && visit(i)) {
      return true;
    }
  }
  return false;
}

}  // namespace candidate_scan
