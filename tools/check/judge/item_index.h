// Which known items hold an entry's text, proposed through an index of the items' three-letter runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Over the items as the plugin matches against them: UTF-16 units, 'a'-'z'
// folded onto 'A'-'Z' (the folding of the stand-in host's comparison), and each
// entry up to its first NUL, one byte a unit.
class ItemIndex {
 public:
  // Over `items`, which outlive the index: it keeps no copy of their text.
  explicit ItemIndex(const std::vector<std::string>& items);

  // The items whose text holds the entry, in increasing order: exactly those
  // the plugin's matcher says yes to on the stand-in. Built from the items
  // that hold the entry's rarest three-letter run, each searched in full.
  std::vector<std::size_t> ItemsHolding(const std::string& entry) const;

  // An item as the plugin sees it, made at each call.
  std::u16string Units(std::size_t item) const;

 private:
  // The items that hold a run, in increasing order, each once.
  struct Holders {
    std::vector<uint8_t> steps;
    uint32_t count = 0;
    uint32_t last = 0;
    void Add(uint32_t item);
    template <typename Each>
    void ForEach(Each&& each) const;
  };
  const std::vector<std::string>* items_;
  std::vector<bool> ascii_;  // per item: its units are its bytes
  template <typename Each>
  void WithUnits(std::size_t item, Each&& each) const;
  std::unordered_map<uint64_t, Holders> with_run_;
};
