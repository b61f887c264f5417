// What each entry catches among the known items, and every known item's verdict, from the plugin's own rules.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "grinding/grind_rules.h"
#include "judge/verdict.h"

// Indices into the known items, held once for every entry of the same text: a file that repeats a text that catches
// thousands of items thousands of times (a pasted list) holds them once, not once a repeat.
class ItemList {
 public:
  ItemList() = default;
  explicit ItemList(std::vector<std::size_t> items)
      : items_(std::make_shared<const std::vector<std::size_t>>(std::move(items))) {}
  const std::vector<std::size_t>& All() const;
  std::vector<std::size_t>::const_iterator begin() const { return All().begin(); }
  std::vector<std::size_t>::const_iterator end() const { return All().end(); }
  std::size_t size() const { return All().size(); }
  bool empty() const { return All().empty(); }
  std::size_t operator[](std::size_t i) const { return All()[i]; }

 private:
  std::shared_ptr<const std::vector<std::size_t>> items_;
};

struct EntryMatches {
  GrindList list;
  std::size_t index;  // position in the file
  std::string entry;
  ItemList items;  // best match first
};

struct CatalogueMatches {
  std::vector<EntryMatches> entries;  // every entry of the three lists, list by list
  std::vector<Verdict> verdicts;      // one a known item, in the items' order
};

// Every entry against every known item. The item index proposes the pairs, the
// plugin's EntryMatchesPath confirms each, and each item's verdict is the
// plugin's rules (DecideWith) over the first entry of each list that matches it.
// Each entry's items come best match first: the item whose class name is the
// entry (anchors aside), then the shortest paths. Indices are file positions.
CatalogueMatches MatchCatalogue(const Judged& judged, const std::vector<std::string>& items);
