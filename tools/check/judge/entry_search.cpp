// The entries' search behind qorvelle-check's findings: a rolling hash per entry length, every hit confirmed.
#include "judge/entry_search.h"

#include <algorithm>
#include <tuple>

#include "grinding/grind_rules.h"
#include "host_strings.h"
#include "judge/fold.h"

namespace {

// Finds which entries occur in a text by hashing windows of it. The constructor hashes each
// entry's folded units, marks them in a filter, sorts the keys and records where each run of equal
// keys starts. Search then slides a window per distinct length, passing each hash through filter,
// table and unit comparison before handing an index to the caller's callback. The queries differ
// in that callback and in whether copies are reported; they only read what the constructor built.
constexpr uint64_t kBase = 1000003;

char16_t FoldedUnit(char16_t unit) { return FoldAsciiLetter(unit); }
char16_t FoldedByte(char byte) { return FoldedUnit(hostkit::WidenedUnit(byte)); }

std::size_t CountedLength(const std::string& entry) { return CountedEntry(entry).size(); }

}  // namespace

EntrySearch::EntrySearch(const std::vector<std::string>& entries) : entries_(entries) {
  keys_.reserve(entries.size());
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::size_t length = CountedLength(entries[index]);
    uint64_t hash = 0;
    for (std::size_t i = 0; i < length; ++i) {
      // Wraps modulo 2^64, as Search's hash must too. "12" gives 49 * 1000003 + 50 = 49000197.
      hash = hash * kBase + FoldedByte(entries[index][i]);
    }
    keys_.push_back({length, hash, index});
  }
  // A power of two, so that a mask can pick the word: 10000 entries need 160000 bits and get
  // 262144, or 4096 words.
  std::size_t bits = std::size_t{1} << 16;
  while (bits < entries.size() * 16) {
    bits <<= 1;
  }
  filter_.assign(bits / 64, 0);
  filter_words_mask_ = bits / 64 - 1;
  for (const Key& key : keys_) {
    const FilterPlace place = PlaceOf(key.length, key.hash);
    filter_[place.word] |= place.bits;
  }
  // Index breaks ties, so the first match in a run is the lowest copy, which Search<true> relies
  // on.
  std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
    return std::tie(a.length, a.hash, a.index) < std::tie(b.length, b.hash, b.index);
  });
  // At least twice as many slots as keys, so an empty one always remains to end a probe.
  std::size_t slots = 16;
  while (slots < keys_.size() * 2) {
    slots <<= 1;
  }
  starts_.assign(slots, kNoKey);
  starts_mask_ = slots - 1;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (i > 0 && keys_[i].length == keys_[i - 1].length && keys_[i].hash == keys_[i - 1].hash) {
      may_hold_copies_ = true;
      continue;
    }
    std::size_t at = Home(keys_[i].length, keys_[i].hash);
    while (starts_[at] != kNoKey) {
      at = (at + 1) & starts_mask_;
    }
    starts_[at] = i;
  }
  for (const Key& key : keys_) {
    // Keys are sorted by length, so comparing with the last length is enough to keep each once.
    if (lengths_.empty() || lengths_.back() != key.length) {
      lengths_.push_back(key.length);
      uint64_t power = 1;
      for (std::size_t i = 1; i < key.length; ++i) {
        power *= kBase;
      }
      top_powers_.push_back(power);
    }
  }
}

// The caller guarantees that `at + length` stays within the text; nothing here checks it.
bool EntrySearch::SameAt(std::size_t index, std::size_t length, const std::u16string& text, std::size_t at) const {
  const std::string& entry = entries_[index];
  for (std::size_t i = 0; i < length; ++i) {
    if (FoldedUnit(text[at + i]) != FoldedByte(entry[i])) {
      return false;
    }
  }
  return true;
}

template <bool kLowestOfEachText, typename Found>
void EntrySearch::Search(const std::u16string& text, Found&& found) const {
  const auto visit = [&](std::size_t length, uint64_t hash, std::size_t at) {
    if (!MayHold(length, hash)) {
      return false;
    }
    std::size_t slot = Home(length, hash);
    while (starts_[slot] != kNoKey && (keys_[starts_[slot]].length != length || keys_[starts_[slot]].hash != hash)) {
      slot = (slot + 1) & starts_mask_;
    }
    if (starts_[slot] == kNoKey) {
      return false;
    }
    // Different texts may share a hash, so a mismatch moves on to the next key instead of ending
    // the run.
    for (auto it = keys_.begin() + static_cast<std::ptrdiff_t>(starts_[slot]);
         it != keys_.end() && it->length == length && it->hash == hash; ++it) {
      if (SameAt(it->index, length, text, at)) {
        if (found(it->index)) {
          return true;
        }
        // A run holds one length and hash, its keys by index: the rest that match here are copies of this text.
        if (kLowestOfEachText) {
          break;
        }
      }
    }
    return false;
  };
  for (std::size_t l = 0; l < lengths_.size(); ++l) {
    const std::size_t length = lengths_[l];
    // Lengths ascend, so all the remaining ones are too long as well.
    if (length > text.size()) {
      return;
    }
    // An empty entry occurs in every text, even an empty one, and is reported once.
    if (length == 0) {
      if (visit(0, 0, 0)) {
        return;
      }
      continue;
    }
    uint64_t hash = 0;
    for (std::size_t i = 0; i < length; ++i) {
      hash = hash * kBase + FoldedUnit(text[i]);
    }
    for (std::size_t at = 0;; ++at) {
      if (visit(length, hash, at)) {
        return;
      }
      if (at + length == text.size()) {
        break;
      }
      // Rolling "12" to "23" in "123": 49000197 - 49 * 1000003 = 50, then 50 * 1000003 + 51 =
      // 50000201.
      hash = (hash - FoldedUnit(text[at]) * top_powers_[l]) * kBase + FoldedUnit(text[at + length]);
    }
  }
}

std::optional<std::size_t> EntrySearch::FirstEntryIn(const std::u16string& text) const {
  std::optional<std::size_t> lowest;
  // Hits come by length, not index, so only index 0 can end the search early.
  Search<true>(text, [&](std::size_t index) {
    if (!lowest || index < *lowest) {
      lowest = index;
    }
    return *lowest == 0;  // none can come lower
  });
  return lowest;
}

template <bool kLowestOfEachText>
std::vector<std::size_t> EntrySearch::AllIn(const std::u16string& text) const {
  std::vector<std::size_t> found;
  Search<kLowestOfEachText>(text, [&](std::size_t index) {
    found.push_back(index);
    return false;
  });
  // An entry found at several places was pushed once for each.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<std::size_t> EntrySearch::EntriesIn(const std::u16string& text) const { return AllIn<false>(text); }

std::vector<std::size_t> EntrySearch::LowestOfEachTextIn(const std::u16string& text) const { return AllIn<true>(text); }
