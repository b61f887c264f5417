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
  std::vector<Key> keys_;             // by length, then hash, then index
  std::vector<std::size_t> lengths_;  // every length of an entry, each once, shortest first
  std::vector<uint64_t> top_powers_;  // per length L: kBase^(L-1), to roll a unit out
  // One bit a (length, hash) of every entry, about eight bits an entry: a window whose bit is clear holds no entry,
  // and is passed without a search of the keys.
  std::vector<uint64_t> filter_;
  uint64_t filter_mask_ = 0;
  // Below the filter's size, which is a size_t: the cast keeps every bit the mask lets through.
  std::size_t FilterBit(std::size_t length, uint64_t hash) const {
    return static_cast<std::size_t>(
        ((hash ^ (uint64_t{length} * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL >> 20) & filter_mask_);
  }
};
