// Which entries of a long list may occur in a path, found without testing each one: built by the loader, asked on the
// item path, and never leaving out an entry the rule would match.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An entry is filed under grams (runs of a few code units, ASCII letters folded) chosen for their rarity in the list:
// for a stride s, one gram at each offset modulo s, so that wherever the entry occurs in a path one of them starts at
// a multiple of s. The path is read only at those multiples; a gram found there puts the entry in the place it would
// stand, and only an entry whose ASCII text is there too is a candidate. A candidate is no match: each goes to the
// rule. What the filter cannot judge (an entry with bytes of 128 or more, whose units are the host's conversion; a
// path unit of 128 or more, which the host's comparison may fold as it likes) is never filtered out.
class EntryIndex {
 public:
  // At most this many candidates for one path; beyond it the caller scans the whole list.
  static constexpr std::size_t kMostCandidates = 64;
  // Paths up to this long are read by the filter; longer ones are scanned.
  static constexpr int32_t kLongestPath = 1024;
  // Lists shorter than this are scanned: testing their few entries costs less than reading the path.
  static constexpr std::size_t kShortestList = 8;

  struct Candidates {
    std::size_t count = 0;
    std::array<uint32_t, kMostCandidates> at;  // places in the list, increasing
    const uint32_t* begin() const { return at.data(); }
    const uint32_t* end() const { return at.data() + count; }
  };

  EntryIndex() = default;

  // The index of `entries`, or none (Covers nothing) when the list is too short to gain from one or too few of its
  // entries can be filtered. Throws only what allocation throws.
  static EntryIndex Over(const std::vector<std::string>& entries);

  // Whether this is an index of a list of `size` entries.
  bool Covers(std::size_t size) const { return built_ && size == size_; }

  // The places of every entry of `entries` (the list this covers) that may occur in path[0..length), in increasing
  // order; false when the filter cannot read this path (too long, or a unit of 128 or more) or finds too many, and
  // the whole list must be scanned.
  bool Find(const std::vector<std::string>& entries, const char16_t* path, int32_t length, Candidates& out) const;

  // The memory the index holds, in bytes.
  std::size_t Bytes() const;

 private:
  struct Table {
    int32_t gram = 0;    // units a gram
    int32_t stride = 0;  // the path read at every stride-th unit
    int32_t filter_shift = 0;
    int32_t bucket_shift = 0;
    std::vector<uint64_t> filter;  // a bit a hash, set for each gram filed
    std::vector<uint32_t> starts;  // bucket b's slots are [starts[b], starts[b + 1])
    std::vector<uint32_t> checks;  // each slot's: more bits of its gram's hash, and the gram's offset in its entry
    std::vector<uint32_t> places;  // each slot's entry
  };

  bool built_ = false;
  std::size_t size_ = 0;
  std::vector<Table> tables_;         // the grams' lengths in decreasing order, only those some entry is filed under
  std::vector<uint32_t> unfiltered_;  // entries every path must test, increasing
};
