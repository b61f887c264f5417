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
  // For each text among the entries that occurs in `text`, the lowest index of its copies (the same text, ASCII case
  // aside), in increasing order: a list that repeats a text a thousand times is searched as if it held it once.
  std::vector<std::size_t> LowestOfEachTextIn(const std::u16string& text) const;
  // Whether two entries may be copies of one text (or share a hash): when not, no entry has another of its text.
  bool MayHoldCopies() const { return may_hold_copies_; }

 private:
  struct Key {
    std::size_t length;
    uint64_t hash;
    std::size_t index;
  };
  // Calls `found(index)` for each entry at each place it occurs (with `kLowestOfEachText`, for the lowest index of
  // each text there, not its copies); stops when it returns true.
  template <bool kLowestOfEachText, typename Found>
  void Search(const std::u16string& text, Found&& found) const;
  // What Search finds in `text`, each index once, in increasing order.
  template <bool kLowestOfEachText>
  std::vector<std::size_t> AllIn(const std::u16string& text) const;
  // Whether the entry, of `length` counted units, is in `text` at `at`.
  bool SameAt(std::size_t index, std::size_t length, const std::u16string& text, std::size_t at) const;

  const std::vector<std::string>& entries_;
  bool may_hold_copies_ = false;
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
  // holds no entry is passed without a search of the keys but for one in a hundred or two (one bit in eight let
  // one in nine through, each a binary search of every key). The three bits share one word, so a window costs one
  // read of memory, not three: a file of a million entries tries some thousand million windows.
  std::vector<uint64_t> filter_;
  std::size_t filter_words_mask_ = 0;
  struct FilterPlace {
    std::size_t word;
    uint64_t bits;
  };
  FilterPlace PlaceOf(std::size_t length, uint64_t hash) const {
    const uint64_t mixed = (hash ^ (uint64_t{length} * 0x9E3779B97F4A7C15ULL)) * 0xD6E8FEB86659FD93ULL;
    const uint64_t bits =
        uint64_t{1} << (mixed & 63) | uint64_t{1} << (mixed >> 6 & 63) | uint64_t{1} << (mixed >> 12 & 63);
    return {static_cast<std::size_t>(mixed >> 24) & filter_words_mask_, bits};
  }
  bool MayHold(std::size_t length, uint64_t hash) const {
    const FilterPlace place = PlaceOf(length, hash);
    return (filter_[place.word] & place.bits) == place.bits;
  }
};
