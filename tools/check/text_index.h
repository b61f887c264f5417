// Indexes of texts kept elsewhere, found by their text: a log's millions of lines name a few thousand paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

// Open addressing over a power of two, each slot a text's hash and its index: a look-up is one hash, a probe or two
// and one comparison, where std::unordered_map divides and walks a chain.
class TextIndex {
 public:
  // Eight bytes a step; not for texts an attacker picks to collide, which costs time, never a wrong answer.
  static uint64_t Hash(std::string_view text, uint64_t seed) {
    uint64_t h = (seed + text.size()) * 0x9E3779B97F4A7C15ULL;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
      uint64_t word = 0;
      std::memcpy(&word, text.data() + at, 8);
      h = (h ^ word) * 0xBF58476D1CE4E5B9ULL;
      h ^= h >> 29;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, text.data() + at, text.size() - at);
    h = (h ^ tail) * 0x94D049BB133111EBULL;
    return h ^ (h >> 32);
  }

  // The index whose text `same(index)` says is the one looked for, among those stored with this hash.
  template <typename Same>
  std::optional<std::size_t> Find(uint64_t hash, Same&& same) const {
    if (slots_.empty()) {
      return std::nullopt;
    }
    for (std::size_t at = Home(hash);; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.index == kEmpty) {
        return std::nullopt;
      }
      if (slot.hash == hash && same(slot.index)) {
        return slot.index;
      }
    }
  }

  void Insert(uint64_t hash, std::size_t index) {
    if ((count_ + 1) * 2 > slots_.size()) {
      Grow();
    }
    Place(hash, index);
    ++count_;
  }

 private:
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  struct Slot {
    uint64_t hash = 0;
    std::size_t index = kEmpty;
  };
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;

  // A slot from the hash's top bits, which its last multiply mixes best.
  std::size_t Home(uint64_t hash) const { return static_cast<std::size_t>(hash >> shift_) & mask_; }

  void Place(uint64_t hash, std::size_t index) {
    std::size_t at = Home(hash);
    while (slots_[at].index != kEmpty) {
      at = (at + 1) & mask_;
    }
    slots_[at] = {hash, index};
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    shift_ = 64;
    for (std::size_t size = slots_.size(); size > 1; size >>= 1) {
      --shift_;
    }
    for (const Slot& slot : old) {
      if (slot.index != kEmpty) {
        Place(slot.hash, slot.index);
      }
    }
  }
};
