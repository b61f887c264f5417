// The known class names an entry comes close to: the likely meaning of a typo, found through an index of letter pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The fewest edits (ASCII case ignored) that make `pattern` occur somewhere in
// `text`; patterns are taken up to their first 64 characters, the rest counted
// as edits.
std::size_t SubstringDistance(const std::string& pattern, const std::string& text);

class NearestNames {
 public:
  // The class names of these known items, each once.
  explicit NearestNames(const std::vector<std::string>& items);

  // Up to three names that `entry` (up to its first NUL) comes within a few
  // edits of, nearest first, then by name: 1 edit for up to 8 characters, 2 up
  // to 16, 3 beyond; none under 4 characters.
  std::vector<std::string> Of(const std::string& entry) const { return Of(entry, counts_); }
  // The same with counts of one's own, one a thread: the index itself is only read.
  class Counts {
   public:
    explicit Counts(const NearestNames& names) : counts_(names.names_.size(), 0) {}

   private:
    friend class NearestNames;
    std::vector<uint16_t> counts_;
  };
  std::vector<std::string> Of(const std::string& entry, Counts& counts) const { return Of(entry, counts.counts_); }
  // The same by measuring every name: the reference the index is held to.
  std::vector<std::string> OfEveryName(const std::string& entry) const;

 private:
  std::vector<std::string> Of(const std::string& entry, std::vector<uint16_t>& counts) const;
  std::vector<std::string> Nearest(const std::string& counted, const std::vector<uint32_t>& candidates) const;

  // The letter pairs (case folded) a text holds, each hashed to one of 256 bits.
  struct PairBits {
    uint64_t words[4] = {};
  };
  static PairBits BitsOf(const std::string& text, std::size_t length);

  std::vector<std::string> names_;
  std::vector<PairBits> name_bits_;
  std::vector<std::vector<uint32_t>> with_pair_;  // letter pair (case folded) -> names holding it
  mutable std::vector<uint16_t> counts_;
};
