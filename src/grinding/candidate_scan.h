// The start positions where a path's code unit equals an entry's first unit after folding, found several at a time.
#pragma once

#include <bit>
#include <cstdint>

#include "host/platform/cpu_features.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QORVELLE_HAVE_SSE2_SCAN 1
#endif
#if ((defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)) || (defined(_MSC_VER) && defined(_M_X64))
#include <immintrin.h>
#define QORVELLE_HAVE_AVX2_SCAN 1
#endif
// The AVX2 code is compiled for AVX2 alone and called only where the processor has it; MSVC needs no attribute.
#if defined(__GNUC__) || defined(__clang__)
#define QORVELLE_TARGET_AVX2 __attribute__((target("avx2,bmi")))
#else
#define QORVELLE_TARGET_AVX2
#endif

namespace candidate_scan {

// Index of the lowest set bit of a non-zero word: one instruction before every host comparison.
// std::countr_zero must answer for zero too, a test and a move more on a processor without TZCNT; the builtin need
// not, and the word is never zero.
template <typename Word>
inline int32_t LowestBit(Word word) {
#if defined(__GNUC__) || defined(__clang__)
  if constexpr (sizeof(Word) == 8) {
    return __builtin_ctzll(word);
  } else {
    return __builtin_ctz(word);
  }
#else
  return static_cast<int32_t>(std::countr_zero(word));
#endif
}

// The units of text[0..length) before its first zero, all of them when none is
// zero. Reads text[0..length) only.
inline int32_t UnitsBeforeZero(const char16_t* text, int32_t length) {
  int32_t n = 0;
#ifdef QORVELLE_HAVE_SSE2_SCAN
  const __m128i zero = _mm_setzero_si128();
  const auto zeros = [&](int32_t at) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)));
  };
  if (length >= 8 && length <= 16) {
    // Most entries: the first eight units and the last eight, one branch.
    const uint32_t head = zeros(0);
    const uint32_t tail = zeros(length - 8);
    if ((head | tail) == 0) {
      return length;
    }
    return head != 0 ? LowestBit(head) / 2 : length - 8 + LowestBit(tail) / 2;
  }
  if (length > 16) {
    for (; n + 8 <= length; n += 8) {
      if (const uint32_t mask = zeros(n)) {
        return n + LowestBit(mask) / 2;
      }
    }
    // The last units in one load that overlaps units already known not zero.
    if (n < length) {
      const uint32_t mask = zeros(length - 8);
      return mask != 0 ? length - 8 + LowestBit(mask) / 2 : length;
    }
    return n;
  }
#endif
  while (n < length && text[n] != 0) {
    ++n;
  }
  return n;
}

// How the scan reads the path: 16 bytes at a time (baseline x86-64), or 32
// where the processor has AVX2. Both find the same candidates.
enum class Width { kBaseline, kAvx2 };

// The widest this processor runs.
inline Width FastestWidth() { return CpuHasAvx2() ? Width::kAvx2 : Width::kBaseline; }

// A folded unit equals `first` (already folded) when the unit is `first`, or
// its lower-case letter when `first` is a capital: only 'a'-'z' fold. For a
// capital, setting a unit's 0x20 bit gives that lower-case letter from exactly
// those two units; any other `first` is compared as it is.
// Whole words, and the vectors made from two units a word: a unit kept in half a word went through memory and came
// back as a whole one, a stalled load each call.
struct FirstUnitTest {
  uint32_t bit;     // set in each unit
  uint32_t target;  // then compared with
};
inline FirstUnitTest TestFor(char16_t first) {
  const bool letter = first >= u'A' && first <= u'Z';
  return {letter ? 0x20U : 0U, letter ? first + 32U : first};
}
inline int32_t TwoUnits(uint32_t unit) { return static_cast<int32_t>(unit * 0x10001U); }

// Visits the set bits of `mask` as positions from `at`, `1 << shift` bits a
// unit, lowest first; true when a visit returned true.
template <typename Visit>
bool VisitBits(uint64_t mask, int32_t at, int32_t shift, Visit& visit) {
  for (; mask != 0; mask &= mask - 1) {
    if (visit(at + (LowestBit(mask) >> shift))) {
      return true;
    }
  }
  return false;
}

#ifdef QORVELLE_HAVE_AVX2_SCAN
// A bit for each of the 32 units at `units` that equals `target` once `bit` is set in it.
QORVELLE_TARGET_AVX2 inline uint32_t Mask32(const char16_t* units, __m256i bit, __m256i target) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + 16));
  // Packing works within each 128-bit half: units 0-7, 16-23, 8-15, 24-31; put back in order.
  const __m256i packed = _mm256_packs_epi16(_mm256_cmpeq_epi16(_mm256_or_si256(low, bit), target),
                                            _mm256_cmpeq_epi16(_mm256_or_si256(high, bit), target));
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_permute4x64_epi64(packed, 0xD8)));
}

// The whole scan of a path of 32 start positions or more. `visit` is a copy so that what it holds stays in registers
// across the host's calls.
template <typename Visit>
QORVELLE_TARGET_AVX2 bool Avx2Scan(const char16_t* path, int32_t last, char16_t first, Visit visit) {
  const FirstUnitTest test = TestFor(first);
  const __m256i bit = _mm256_set1_epi32(TwoUnits(test.bit));
  const __m256i target = _mm256_set1_epi32(TwoUnits(test.target));
  int32_t i = 0;
  // Sixty-four units a round: on real paths nearly every round has a
  // candidate, so that the branch on it is predicted.
  for (; i + 64 <= last + 1; i += 64) {
    const uint64_t mask = Mask32(path + i, bit, target) | (uint64_t{Mask32(path + i + 32, bit, target)} << 32);
    if (VisitBits(mask, i, 0, visit)) {
      return true;
    }
  }
  if (i + 32 <= last + 1) {
    if (VisitBits(Mask32(path + i, bit, target), i, 0, visit)) {
      return true;
    }
    i += 32;
  }
  // What is left, in one window that ends at `last` and overlaps positions
  // already visited (their bits dropped): no narrower rounds, and no
  // unit-by-unit tail, whose branch on each unit real paths make hard to predict.
  if (const int32_t at = last - 31; i <= last && i > at) {
    return VisitBits(Mask32(path + at, bit, target) & (~0U << (i - at)), at, 0, visit);
  }
  return false;
}
#endif

// The scan unit by unit, with the same test as the wide scans.
template <typename Visit>
bool PlainScan(const char16_t* path, int32_t from, int32_t last, FirstUnitTest test, Visit& visit) {
  for (int32_t i = from; i <= last; ++i) {
    if ((uint32_t{path[i]} | test.bit) == test.target && visit(i)) {
      return true;
    }
  }
  return false;
}

#ifdef QORVELLE_HAVE_SSE2_SCAN
// The baseline x86-64 scan, sixteen units a round, then eight, then what is left unit by unit.
template <typename Visit>
bool Sse2Scan(const char16_t* path, int32_t last, char16_t first, Visit& visit) {
  const FirstUnitTest test = TestFor(first);
  int32_t i = 0;
  const __m128i bit = _mm_set1_epi32(TwoUnits(test.bit));
  const __m128i target = _mm_set1_epi32(TwoUnits(test.target));
  const auto hits = [&](int32_t at) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path + at));
    return _mm_cmpeq_epi16(_mm_or_si128(units, bit), target);
  };
  // Sixteen units a round: the bytes of both halves packed into one mask, a bit a unit.
  const auto mask16 = [&](int32_t at) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(hits(at), hits(at + 8))));
  };
  for (; i + 16 <= last + 1; i += 16) {
    if (VisitBits(mask16(i), i, 0, visit)) {
      return true;
    }
  }
  // What is left, in one window that ends at `last` and overlaps positions
  // already visited (their bits dropped): no unit-by-unit tail, whose branch on
  // each unit real paths make hard to predict.
  if (const int32_t at = last - 15; i <= last && at >= 0 && i > at) {
    return VisitBits(mask16(at) & (~0U << (i - at)), at, 0, visit);
  }
  // Fewer than sixteen positions in all: the same with eight units, two mask
  // bits a unit (the even ones are enough).
  const auto mask8 = [&](int32_t at) { return static_cast<uint32_t>(_mm_movemask_epi8(hits(at))) & 0x5555U; };
  if (i + 8 <= last + 1) {
    if (VisitBits(mask8(i), i, 1, visit)) {
      return true;
    }
    i += 8;
  }
  if (const int32_t at = last - 7; i <= last && at >= 0 && i > at) {
    return VisitBits(mask8(at) & (~0U << (2 * (i - at))), at, 1, visit);
  }
  return PlainScan(path, i, last, test, visit);
}
#endif

// Calls `visit(i)` for each i from 0 to `last` whose unit folds to `first` (an
// already folded unit), in increasing order, until a call returns true; true
// then. Reads path[0..last] only. `width` is kAvx2 only where CpuHasAvx2().
template <typename Visit>
bool ForEachCandidate(const char16_t* path, int32_t last, char16_t first, Width width, Visit&& visit) {
  // Each scan works out the first unit's test itself, in registers.
#ifdef QORVELLE_HAVE_AVX2_SCAN
  if (width == Width::kAvx2 && last + 1 >= 32) {
    return Avx2Scan(path, last, first, visit);
  }
#else
  static_cast<void>(width);
#endif
#ifdef QORVELLE_HAVE_SSE2_SCAN
  return Sse2Scan(path, last, first, visit);
#else
  return PlainScan(path, 0, last, TestFor(first), visit);
#endif
}

}  // namespace candidate_scan
