#include "grinding/entry_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "grinding/grind_rules.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QORVELLE_HAVE_SSE2_FOLD 1
#endif

namespace {

// How an entry of each length is filed: the longest gram with its stride that fits it (an entry of n units needs
// gram + stride - 1 of them). Longer grams keep fewer false hits; wider strides read fewer places of the path.
struct Shape {
  int32_t gram;
  int32_t stride;
};
constexpr Shape kShapes[] = {{8, 8}, {4, 4}, {2, 2}, {1, 1}};

int ShapeOf(std::size_t units) {
  int shape = 0;
  while (static_cast<std::size_t>(kShapes[shape].gram + kShapes[shape].stride - 1) > units) {
    ++shape;
  }
  return shape;
}

// More entries than this that every path must test, and the index is not worth its reading.
constexpr std::size_t kMostUnfiltered = 16;

// Lists longer than this have their grams counted in a sample of this many entries.
constexpr std::size_t kEntriesCounted = 16384;

// A gram that more entries than this hold (counted in the sample) is common.
constexpr uint16_t kCommonGram = 8;

// Bits of the filter for each gram filed: about one false hit in sixteen places read.
constexpr std::size_t kFilterBitsAGram = 16;

// A gram's hash: one multiplication, whose top bits (the filter's, the bucket's) are well mixed.
uint64_t HashOf(uint64_t gram) { return gram * 0x9E3779B97F4A7C15ULL; }

uint64_t GramMask(int32_t gram) { return gram == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * gram)) - 1; }

// A gram's units as the low bytes of a word, the first lowest, from folded text with 8 readable bytes at `at`.
uint64_t GramAt(const uint8_t* folded, uint64_t mask) {
  uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, folded, sizeof word);
  } else {
    for (int i = 7; i >= 0; --i) {
      word = (word << 8) | folded[i];
    }
  }
  return word & mask;
}

// A slot's check: 16 more bits of its gram's hash, and the gram's offset in its entry.
constexpr uint32_t kOffsetBits = 16;
uint32_t CheckOf(uint64_t hash, uint32_t offset) { return (static_cast<uint32_t>(hash >> 24) << kOffsetBits) | offset; }

// An entry's grams are chosen among the last few of each offset modulo the stride: the end of an entry, where a
// class name is, tells entries apart best, and the load reads no more of a long entry than that.
constexpr std::size_t kChoicesAnOffset = 4;
std::size_t FirstChoice(std::size_t last, std::size_t stride) {
  return last + 1 > kChoicesAnOffset * stride ? last + 1 - kChoicesAnOffset * stride : 0;
}

// The rule's fold on an ASCII byte.
inline char FoldedByte(char c) { return static_cast<char>(FoldAsciiLetter(static_cast<unsigned char>(c))); }

// How often grams come in the list, roughly: a small table of saturating counts per shape, in the caches, of a
// size that grows with the list up to 32,768 counts a shape.
class GramCounts {
 public:
  explicit GramCounts(std::size_t entries)
      : bits_(std::clamp(static_cast<int>(std::bit_width(entries * 8)), 9, 15)),
        counts_(std::size(kShapes) << bits_, 0) {}
  void Add(int shape, uint64_t gram) {
    uint16_t& count = counts_[Slot(shape, gram)];
    count = static_cast<uint16_t>(count + (count != UINT16_MAX ? 1 : 0));
  }
  uint16_t Of(int shape, uint64_t gram) const { return counts_[Slot(shape, gram)]; }

 private:
  std::size_t Slot(int shape, uint64_t gram) const {
    return (static_cast<std::size_t>(shape) << bits_) |
           static_cast<std::size_t>((gram * 0x9E3779B97F4A7C15ULL) >> (64 - bits_));
  }
  int bits_;
  std::vector<uint16_t> counts_;
};

// The path's units folded as the rule folds them, a byte each; false when a unit is 128 or more.
bool FoldPath(const char16_t* path, int32_t length, uint8_t* out) {
  int32_t i = 0;
  uint32_t high = 0;
#ifdef QORVELLE_HAVE_SSE2_FOLD
  const __m128i before_a = _mm_set1_epi16(static_cast<int16_t>(u'a' - 1));
  const __m128i after_z = _mm_set1_epi16(static_cast<int16_t>(u'z' + 1));
  const __m128i case_bit = _mm_set1_epi16(32);
  __m128i seen = _mm_setzero_si128();
  const auto fold = [&](__m128i units) {
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(units, before_a), _mm_cmplt_epi16(units, after_z));
    return _mm_sub_epi16(units, _mm_and_si128(letter, case_bit));
  };
  for (; i + 16 <= length; i += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path + i));
    const __m128i high_half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(path + i + 8));
    seen = _mm_or_si128(seen, _mm_or_si128(low, high_half));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(fold(low), fold(high_half)));
  }
  // Units of 128 or more leave a bit above the lowest seven in some lane.
  const __m128i above = _mm_and_si128(seen, _mm_set1_epi16(static_cast<int16_t>(0xFF80)));
  high = _mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) == 0xFFFF ? 0U : 1U;
#endif
  for (; i < length; ++i) {
    high |= path[i] & 0xFF80U;
    out[i] = static_cast<uint8_t>(FoldAsciiLetter(path[i]));
  }
  return high == 0;
}

}  // namespace

EntryIndex EntryIndex::Over(const std::vector<std::string>& entries) {
  EntryIndex index;
  if (entries.size() < kShortestList || entries.size() > UINT32_MAX) {
    return index;
  }
  // Each entry's shape, and its text folded (8 bytes of zeros after it, for whole-word reads).
  std::vector<int8_t> shapes(entries.size(), -1);  // none: always a candidate, or never one
  bool empty_seen = false;
  std::string folded;
  const auto fold = [&folded](std::string_view entry) {
    folded.assign(entry.size() + 8, '\0');
    std::transform(entry.begin(), entry.end(), folded.begin(), FoldedByte);
    return reinterpret_cast<const uint8_t*>(folded.data());
  };
  // How often each gram comes, from every entry of a short list and from a sample of a long one (enough to tell
  // a text many entries share): among the entries of each shape, and among the larger entries' grams in the next
  // smaller shape, which a larger entry may be filed with instead.
  const std::size_t counted = std::min(entries.size(), kEntriesCounted);
  GramCounts own(counted);
  GramCounts from_larger(counted);
  const std::size_t sampled_every = std::max<std::size_t>(1, entries.size() / kEntriesCounted);
  const auto count = [](GramCounts& counts, const uint8_t* text, std::size_t units, int shape) {
    const auto [gram, stride] = kShapes[shape];
    const std::size_t last = units - static_cast<std::size_t>(gram);
    for (std::size_t at = FirstChoice(last, static_cast<std::size_t>(stride)); at <= last; ++at) {
      counts.Add(shape, GramAt(text + at, GramMask(gram)));
    }
  };
  for (std::size_t place = 0; place < entries.size(); ++place) {
    const std::string_view entry = CountedEntry(entries[place]);
    if (entry.size() > static_cast<std::size_t>(kLongestPath)) {
      continue;  // longer than any path the filter reads: never a candidate there
    }
    // Every conversion a host may make keeps ASCII bytes as the same units; only those are the index's to read.
    const bool ascii =
        std::all_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
    if (entry.empty() || !ascii) {
      // An empty entry matches every path, so no entry after the first one can be the first to match.
      if (entry.empty() && std::exchange(empty_seen, true)) {
        continue;
      }
      index.unfiltered_.push_back(static_cast<uint32_t>(place));
      if (index.unfiltered_.size() > kMostUnfiltered) {
        return EntryIndex{};
      }
      continue;
    }
    const int shape = ShapeOf(entry.size());
    shapes[place] = static_cast<int8_t>(shape);
    // Sampled by a hash of the place: a list that repeats itself with a period is sampled whole all the same.
    if (((HashOf(place) >> 40) % sampled_every) == 0) {
      const uint8_t* text = fold(entry);
      count(own, text, entry.size(), shape);
      if (shape + 1 < static_cast<int>(std::size(kShapes))) {
        count(from_larger, text, entry.size(), shape + 1);
      }
    }
  }
  // The grams an entry is filed under in a shape: for each offset modulo the stride, the rarest there (the later
  // one on a tie), so that wherever the entry stands in a path one of them starts at a place the path is read at.
  struct Choice {
    int shape;
    int32_t count = 0;
    uint32_t offsets[8] = {};
    uint16_t most = 0;  // how often the commonest of them comes
  };
  const auto choose = [&own, &from_larger](const uint8_t* text, std::size_t units, int shape, bool moved) {
    const auto seen_of = [&](uint64_t gram) {
      const uint32_t seen = own.Of(shape, gram) + (moved ? from_larger.Of(shape, gram) : 0U);
      return static_cast<uint16_t>(std::min<uint32_t>(seen, UINT16_MAX));
    };
    Choice choice{shape};
    const auto [gram, stride] = kShapes[shape];
    const uint64_t mask = GramMask(gram);
    const std::size_t last = units - static_cast<std::size_t>(gram);
    const auto step = static_cast<std::size_t>(stride);
    const std::size_t first = FirstChoice(last, step);
    for (std::size_t residue = first; residue < first + step; ++residue) {
      std::size_t best = residue;
      uint16_t fewest = seen_of(GramAt(text + best, mask));
      for (std::size_t at = residue + step; at <= last; at += step) {
        const uint16_t seen = seen_of(GramAt(text + at, mask));
        if (seen <= fewest) {
          best = at;
          fewest = seen;
        }
      }
      choice.offsets[choice.count++] = static_cast<uint32_t>(best);
      choice.most = std::max(choice.most, fewest);
    }
    return choice;
  };
  struct Filed {
    uint64_t hash;
    uint32_t place;
    uint32_t offset;
  };
  std::vector<Filed> filed[std::size(kShapes)];
  for (std::size_t place = 0; place < entries.size(); ++place) {
    if (shapes[place] < 0) {
      continue;
    }
    const std::string_view entry = CountedEntry(entries[place]);
    const uint8_t* text = fold(entry);
    // A gram many entries share makes a bucket that every path holding it reads through: such an entry is filed
    // with the next smaller shape instead, whose offsets leave more grams to choose from, where that finds grams
    // far rarer (a smaller shape reads the path at more places).
    Choice choice = choose(text, entry.size(), shapes[place], false);
    if (choice.most > kCommonGram && shapes[place] + 1 < static_cast<int>(std::size(kShapes))) {
      const Choice smaller = choose(text, entry.size(), shapes[place] + 1, true);
      if (smaller.most * 8 < choice.most) {
        choice = smaller;
      }
    }
    // The same gram at two offsets is filed twice: each puts the entry at another place of the path.
    for (int32_t k = 0; k < choice.count; ++k) {
      const uint64_t hash = HashOf(GramAt(text + choice.offsets[k], GramMask(kShapes[choice.shape].gram)));
      filed[choice.shape].push_back({hash, static_cast<uint32_t>(place), choice.offsets[k]});
    }
  }
  for (std::size_t shape = 0; shape < std::size(kShapes); ++shape) {
    const std::vector<Filed>& grams = filed[shape];
    if (grams.empty()) {
      continue;
    }
    Table table;
    table.gram = kShapes[shape].gram;
    table.stride = kShapes[shape].stride;
    const int filter_bits = std::max(9, static_cast<int>(std::bit_width(grams.size() * kFilterBitsAGram - 1)));
    table.filter_shift = 64 - filter_bits;
    table.filter.assign(std::size_t{1} << (filter_bits - 6), 0);
    const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(2, grams.size() / 2));
    table.bucket_shift = 64 - static_cast<int32_t>(std::bit_width(buckets - 1));
    table.starts.assign(buckets + 1, 0);
    for (const Filed& g : grams) {
      const auto bit = static_cast<std::size_t>(g.hash >> table.filter_shift);
      table.filter[bit >> 6] |= uint64_t{1} << (bit & 63);
      ++table.starts[static_cast<std::size_t>(g.hash >> table.bucket_shift) + 1];
    }
    for (std::size_t b = 0; b < buckets; ++b) {
      table.starts[b + 1] += table.starts[b];
    }
    table.checks.resize(grams.size());
    table.places.resize(grams.size());
    std::vector<uint32_t> next(table.starts.begin(), table.starts.end() - 1);
    for (const Filed& g : grams) {
      const uint32_t slot = next[static_cast<std::size_t>(g.hash >> table.bucket_shift)]++;
      table.checks[slot] = CheckOf(g.hash, g.offset);
      table.places[slot] = g.place;
    }
    index.tables_.push_back(std::move(table));
  }
  index.built_ = true;
  index.size_ = entries.size();
  return index;
}

bool EntryIndex::Find(const std::vector<std::string>& entries, const char16_t* path, int32_t length,
                      Candidates& out) const {
  out.count = 0;
  if (!built_ || entries.size() != size_ || length > kLongestPath) {
    return false;
  }
  uint8_t folded[kLongestPath + 8];
  if (!FoldPath(path, length, folded)) {
    return false;
  }
  std::memset(folded + length, 0, 8);
  // Whether the entry's text, folded, stands at `at` in the path.
  const auto stands_at = [&](const char* entry, int32_t at) {
    int32_t k = 0;
    for (; entry[k] != '\0'; ++k) {
      if (at + k >= length || static_cast<uint8_t>(FoldedByte(entry[k])) != folded[at + k]) {
        return false;
      }
    }
    return true;
  };
  constexpr uint32_t kOffsetMask = (1U << kOffsetBits) - 1;
  for (const Table& table : tables_) {
    const uint64_t mask = GramMask(table.gram);
    for (int32_t at = 0; at + table.gram <= length; at += table.stride) {
      const uint64_t hash = HashOf(GramAt(folded + at, mask));
      const auto bit = static_cast<std::size_t>(hash >> table.filter_shift);
      if ((table.filter[bit >> 6] >> (bit & 63) & 1U) == 0) {
        continue;
      }
      const auto bucket = static_cast<std::size_t>(hash >> table.bucket_shift);
      const uint32_t check = CheckOf(hash, 0);
      for (uint32_t slot = table.starts[bucket]; slot < table.starts[bucket + 1]; ++slot) {
        const uint32_t entry_check = table.checks[slot];
        const auto start = at - static_cast<int32_t>(entry_check & kOffsetMask);
        if ((entry_check & ~kOffsetMask) == check && start >= 0 &&
            stands_at(entries[table.places[slot]].c_str(), start)) {
          if (out.count == kMostCandidates) {
            return false;
          }
          out.at[out.count++] = table.places[slot];
        }
      }
    }
  }
  if (out.count + unfiltered_.size() > kMostCandidates) {
    return false;
  }
  for (const uint32_t place : unfiltered_) {
    out.at[out.count++] = place;
  }
  uint32_t* const first = out.at.data();
  std::sort(first, first + out.count);
  out.count = static_cast<std::size_t>(std::unique(first, first + out.count) - first);
  return true;
}

std::size_t EntryIndex::Bytes() const {
  std::size_t bytes = tables_.capacity() * sizeof(Table) + unfiltered_.capacity() * sizeof(uint32_t);
  for (const Table& table : tables_) {
    bytes += (table.filter.capacity() * sizeof(uint64_t)) +
             ((table.starts.capacity() + table.checks.capacity() + table.places.capacity()) * sizeof(uint32_t));
  }
  return bytes;
}
