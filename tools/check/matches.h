// What each entry catches among the known items, and every known item's verdict, from the plugin's own rules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "grinding/grind_rules.h"
#include "verdict.h"

struct EntryMatches {
  std::string list;  // "Whitelist", "Blacklist" or "IgnoreList"
  std::size_t index;
  std::string entry;
  std::vector<std::size_t> items;  // indices into the known items
};

struct CatalogueMatches {
  std::vector<EntryMatches> entries;  // every entry of the three lists, list by list
  std::vector<Verdict> verdicts;      // one a known item, in the items' order
};

// Every entry against every known item. The automaton proposes the pairs, the
// plugin's EntryMatchesPath confirms each, and each item's verdict is the
// plugin's EvaluateGrindRules over the entries that match it, in list order
// (which gives the same verdict as the whole lists: an entry that matches
// nothing decides nothing). `settings` stays as it was.
CatalogueMatches MatchCatalogue(const GrindSettings& settings, const std::vector<std::string>& items);

// The fewest edits (ASCII case ignored) that make `pattern` occur somewhere in
// `text`; patterns are taken up to their first 64 characters, the rest counted
// as edits.
std::size_t SubstringDistance(const std::string& pattern, const std::string& text);

// The class names of the known items, each once.
std::vector<std::string> UniqueClassNames(const std::vector<std::string>& items);

// Up to three of `names` that `entry` comes close to (a few letters off, at
// most), nearest first: the likely meaning of a typo.
std::vector<std::string> NearestClassNames(const std::string& entry, const std::vector<std::string>& names);
