// Nearest class names by Myers' bit-parallel distance, measured only on names that share enough letter pairs.
#include "judge/nearest_names.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <set>
#include <utility>

#include "grinding/grind_rules.h"
#include "judge/catalogue.h"
#include "judge/fold.h"

namespace {

constexpr std::size_t kPatternBits = 64;

unsigned char Folded(char c) { return static_cast<unsigned char>(FoldAscii(c)); }

std::size_t Pair(const std::string& text, std::size_t i) {
  return (std::size_t{Folded(text[i])} << 8) | Folded(text[i + 1]);
}

std::size_t EditLimit(std::size_t length) { return length <= 8 ? 1 : length <= 16 ? 2 : 3; }

std::size_t PairBit(std::size_t pair) { return (pair * 0x9E3779B1U >> 16) & 255U; }

}  // namespace

// One machine word a text character.
std::size_t SubstringDistance(const std::string& pattern, const std::string& text) {
  const std::size_t m = std::min(pattern.size(), kPatternBits);
  if (m == 0) {
    return 0;
  }
  uint64_t peq[256] = {};
  for (std::size_t i = 0; i < m; ++i) {
    peq[Folded(pattern[i])] |= uint64_t{1} << i;
  }
  const uint64_t last = uint64_t{1} << (m - 1);
  uint64_t pv = ~uint64_t{0};
  uint64_t mv = 0;
  std::size_t score = m;
  std::size_t best = m;
  for (const char t : text) {
    const uint64_t eq = peq[Folded(t)];
    const uint64_t xv = eq | mv;
    const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    uint64_t ph = mv | ~(xh | pv);
    uint64_t mh = pv & xh;
    if ((ph & last) != 0) {
      ++score;
    } else if ((mh & last) != 0) {
      --score;
    }
    ph <<= 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
    best = std::min(best, score);
  }
  return best + (pattern.size() - m);
}

NearestNames::PairBits NearestNames::BitsOf(const std::string& text, std::size_t length) {
  PairBits bits;
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const std::size_t bit = PairBit(Pair(text, i));
    bits.words[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  return bits;
}

NearestNames::NearestNames(const std::vector<std::string>& items) : with_pair_(std::size_t{1} << 16) {
  std::set<std::string> unique;
  for (const std::string& item : items) {
    unique.insert(ClassName(item));
  }
  names_.assign(unique.begin(), unique.end());
  counts_.assign(names_.size(), 0);
  for (std::size_t n = 0; n < names_.size(); ++n) {
    const std::string& name = names_[n];
    name_bits_.push_back(BitsOf(name, name.size()));
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
      std::vector<uint32_t>& holders = with_pair_[Pair(name, i)];
      if (holders.empty() || holders.back() != n) {
        holders.push_back(static_cast<uint32_t>(n));
      }
    }
  }
}

std::vector<std::string> NearestNames::Nearest(const std::string& counted,
                                               const std::vector<uint32_t>& candidates) const {
  const std::size_t limit = EditLimit(counted.size());
  std::vector<std::pair<std::size_t, uint32_t>> close;
  for (const uint32_t n : candidates) {
    const std::size_t distance = SubstringDistance(counted, names_[n]);
    if (distance <= limit) {
      close.emplace_back(distance, n);
    }
  }
  // Names are sorted, so their indices order ties by name.
  std::sort(close.begin(), close.end());
  std::vector<std::string> nearest;
  for (std::size_t i = 0; i < close.size() && i < 3; ++i) {
    nearest.push_back(names_[close[i].second]);
  }
  return nearest;
}

std::vector<std::string> NearestNames::OfEveryName(const std::string& entry) const {
  const std::string counted(CountedEntry(entry));
  if (counted.size() < 4) {
    return {};
  }
  std::vector<uint32_t> every(names_.size());
  std::iota(every.begin(), every.end(), 0U);
  return Nearest(counted, every);
}

// Within k edits, at most 2k of the pattern's m - 1 letter pairs are lost, so a
// close name holds at least m - 1 - 2k of them (the q-gram lemma). Counted only
// over the R rarest pairs, the other m - 1 - R taken as held by every name, a
// close name still holds R - 2k of those: a bound as safe, at a fraction of the
// work. Only the first 64 characters are measured, so only those count here.
std::vector<std::string> NearestNames::Of(const std::string& entry, std::vector<uint16_t>& counts) const {
  const std::string counted(CountedEntry(entry));
  if (counted.size() < 4) {
    return {};
  }
  const std::size_t m = std::min(counted.size(), kPatternBits);
  const std::size_t limit = EditLimit(counted.size());
  if (counted.size() - m > limit) {
    return {};
  }
  if (m - 1 <= 2 * limit) {
    return OfEveryName(entry);
  }
  std::vector<std::size_t> pairs;
  for (std::size_t i = 0; i + 1 < m; ++i) {
    pairs.push_back(Pair(counted, i));
  }
  const std::size_t rarest = std::min(pairs.size(), 2 * limit + 3);
  std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(rarest), pairs.end(),
                    [this](std::size_t a, std::size_t b) { return with_pair_[a].size() < with_pair_[b].size(); });
  const std::size_t needed = rarest - 2 * limit;
  std::vector<uint32_t> touched;
  for (std::size_t i = 0; i < rarest; ++i) {
    for (const uint32_t n : with_pair_[pairs[i]]) {
      if (counts[n]++ == 0) {
        touched.push_back(n);
      }
    }
  }
  // Then by every pair, as bits: an edit loses at most two of the pattern's pairs, so at most two of their bits,
  // and a close name holds all but 2 * limit of them (a pair of the name's own may set a bit too, which only lets
  // more through).
  const PairBits wanted = BitsOf(counted, m);
  int wanted_count = 0;
  for (const uint64_t word : wanted.words) {
    wanted_count += std::popcount(word);
  }
  const int bits_needed = wanted_count - 2 * static_cast<int>(limit);
  std::vector<uint32_t> candidates;
  for (const uint32_t n : touched) {
    if (counts[n] >= needed) {
      int held = 0;
      for (std::size_t w = 0; w < 4; ++w) {
        held += std::popcount(wanted.words[w] & name_bits_[n].words[w]);
      }
      if (held >= bits_needed) {
        candidates.push_back(n);
      }
    }
    counts[n] = 0;
  }
  std::sort(candidates.begin(), candidates.end());
  return Nearest(counted, candidates);
}
