// What each entry catches among the known items, and every known item's verdict, from the plugin's own rules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "grinding/grind_rules.h"
#include "verdict.h"

struct EntryMatches {
  GrindList list;
  std::size_t index;  // position in the file
  std::string entry;
  std::vector<std::size_t> items;  // indices into the known items, best match first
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
