// Which entries occur inside a text, all entries at once, in memory proportional to the number of entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Entries as the plugin matches them: each entry up to its first NUL, one code
// unit a byte, ASCII letters folded as the plugin folds them. It finds exactly
// the entries for which the plugin's matcher on the stand-in says yes. Each
// entry is kept as a hash of its folded text: a text is searched once for
// every length that entries have, with a rolling hash, and every hash that
// meets is confirmed unit by unit.
class EntrySearch {
 public:
  // `entries` must outlive it.
  explicit EntrySearch(const std::vector<std::string>& entries);

  // The lowest index of an entry that occurs in `text`.
  std::optional<std::size_t> FirstEntryIn(const std::u16string& text) const;
  // Every entry that occurs in `text`, in increasing order of index.
  std::vector<std::size_t> EntriesIn(const std::u16string& text) const;

 private:
  struct Key {
    std::size_t length;
    uint64_t hash;
    std::size_t index;
  };
  // Calls `found(index)` for each entry at each place it occurs; stops when it returns true.
  template <typename Found>
  void Search(const std::u16string& text, Found&& found) const;
  bool SameAt(std::size_t index, const std::u16string& text, std::size_t at) const;

  const std::vector<std::string>& entries_;
  std::vector<Key> keys_;  // by length, then hash, then index
  // Where each (length, hash) starts in keys_, by open addressing: a look-up is a probe or two, where a binary
  // search of a million keys is twenty steps, most of them cache misses.
  static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);
  std::vector<std::size_t> starts_;
  std::size_t starts_mask_ = 0;
  std::size_t Home(std::size_t length, uint64_t hash) const {
    return static_cast<std::size_t>(((hash + length) * 0x94D049BB133111EBULL) >> 17) & starts_mask_;
  }
  std::vector<std::size_t> lengths_;  // every length of an entry, each once, shortest first
  std::vector<uint64_t> top_powers_;  // per length L: kBase^(L-1), to roll a unit out
  // A Bloom filter of every entry's (length, hash): three bits an entry in about sixteen, so that a window that
  // holds no entry is passed without a search of the keys but for one in two hundred (one bit in eight let one in
  // nine through, each a binary search of every key: most of the time of a file of a million entries).
  std::vector<uint64_t> filter_;
  uint64_t filter_mask_ = 0;
  static constexpr int kFilterBits = 3;
  // The k-th of the filter's bits for a (length, hash), below the filter's size (a size_t: the mask keeps them).
  std::size_t FilterBit(std::size_t length, uint64_t hash, int k) const {
    const uint64_t mixed = (hash ^ (uint64_t{length} * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL;
    const uint64_t step = (mixed >> 32 | 1) * 0xBF58476D1CE4E5B9ULL;
    return static_cast<std::size_t>(((mixed >> 20) + static_cast<uint64_t>(k) * step) & filter_mask_);
  }
  bool MayHold(std::size_t length, uint64_t hash) const {
    for (int k = 0; k < kFilterBits; ++k) {
      const std::size_t bit = FilterBit(length, hash, k);
      if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) {
        return false;
      }
    }
    return true;
  }
};
