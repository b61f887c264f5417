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
  // Sixteen bytes a step in two lanes whose multiplies run side by side; not for texts an attacker picks to
  // collide, which costs time, never a wrong answer.
  static uint64_t Hash(std::string_view text, uint64_t seed) {
    uint64_t a = (seed + text.size()) * 0x9E3779B97F4A7C15ULL;
    uint64_t b = ~a;
    const char* at = text.data();
    const char* const end = at + text.size();
    for (; end - at >= 16; at += 16) {
      uint64_t first = 0;
      uint64_t second = 0;
      std::memcpy(&first, at, 8);
      std::memcpy(&second, at + 8, 8);
      a = (a ^ first) * 0xBF58476D1CE4E5B9ULL;
      b = (b ^ second) * 0x94D049BB133111EBULL;
      a ^= a >> 29;
      b ^= b >> 31;
    }
    // The last bytes as whole words that may overlap bytes already taken: no copy of a length known only here.
    uint64_t last = 0;
    uint64_t tail = 0;
    if (text.size() >= 16) {
      std::memcpy(&last, end - 16, 8);
      std::memcpy(&tail, end - 8, 8);
    } else if (text.size() >= 8) {
      std::memcpy(&last, text.data(), 8);
      std::memcpy(&tail, end - 8, 8);
    } else {
      for (; at < end; ++at) {
        tail = (tail << 8) | static_cast<unsigned char>(*at);
      }
    }
    a = (a ^ last) * 0xBF58476D1CE4E5B9ULL;
    b = (b ^ tail) * 0x94D049BB133111EBULL;
    // The lanes folded, then mixed as splitmix64 mixes: a product alone leaves its high bytes' changes in high bits.
    uint64_t h = a ^ (b >> 29) ^ (b << 35) ^ (a >> 31);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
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
