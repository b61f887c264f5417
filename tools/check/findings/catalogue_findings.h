// Findings that need the known items: entries that catch nothing, or far more than they seem to mean.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "findings/findings.h"
#include "judge/blacklisted_first.h"
#include "judge/matches.h"

// A Blacklist or Whitelist entry that catches more known items than this is a finding.
constexpr std::size_t kOverWideItems = 100;

// Entries that match no known item (with the nearest class names), and
// Blacklist or Whitelist entries that catch more than kOverWideItems.
// The suggestions' index is built only when an entry needs one.
void CatalogueFindings(const CatalogueMatches& catalogue, const std::vector<std::string>& items,
                       std::vector<Finding>& findings);

// A Whitelist or IgnoreList entry every one of whose known items the
// Blacklist catches first: it never takes effect on them.
void ShadowedEntries(const CatalogueMatches& catalogue, const BlacklistedFirst& blacklisted_first,
                     const std::vector<std::string>& items, std::vector<Finding>& findings);

// A proposed replacement may catch at most this many known items.
constexpr std::size_t kMostFixItems = 5;

// Every finding that proposes a replacement has it run through the plugin's
// matcher over the known items: shown when it catches at least one and at most
// kMostFixItems, else dropped with what it would catch. An entry with "_C" that
// still catches items whose names go on says which.
void VerifyFixes(const CatalogueMatches& catalogue, const std::vector<std::string>& items,
                 std::vector<Finding>& findings);

// An entry and the items it catches only by part of a word of their class name
// ("Tek" in "GateKeeper"), or only outside the class name (a folder: ".../TekAlarm/...").
struct PartWordCatch {
  std::size_t entry;    // into catalogue.entries
  ItemList items;       // into the known items: all of them
  ItemList in_words;    // of those, caught inside a word piece of the class name
  ItemList in_folders;  // of those, caught outside the class name, in a folder's name
};
std::vector<PartWordCatch> PartWordCatches(const CatalogueMatches& catalogue, const std::vector<std::string>& items);
