// The entry findings that search one entry inside another (redundant-entry, blacklisted-first) against the rule
// written as plain loops over every pair, on random lists full of repeats, case variants, NULs and empty entries:
// where the search passes a list's copies of one text by, the answer stays the plain loops' own.
#include "findings/findings.h"

#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "grinding/grind_rules.h"
#include "judge/blacklisted_first.h"
#include "tool_host.h"

namespace {

bool Holds(const std::string& part, const std::string& whole) {
  return EntryMatchesPath(part, ToolHostString(WidenedEntry(whole)));
}

// The first entry of the list that entry i holds as a part, by the rule as it is written: the same bytes are a
// repeat, the empty entry matches all, and of two that differ in case only the later one holds the earlier.
std::optional<std::size_t> PlainRedundant(const std::vector<std::string>& entries, std::size_t i) {
  const std::string_view counted = CountedEntry(entries[i]);
  if (counted.empty()) {
    return std::nullopt;
  }
  for (std::size_t j = 0; j < entries.size(); ++j) {
    const std::string_view part = CountedEntry(entries[j]);
    if (j == i || part.empty() || entries[j] == entries[i] || (part.size() == counted.size() && j > i)) {
      continue;
    }
    if (Holds(entries[j], entries[i])) {
      return j;
    }
  }
  return std::nullopt;
}

std::string RandomEntry(std::mt19937& random) {
  static const char* const kPieces[] = {"a", "A", "b", "B", "ab", "Ab", "c"};
  std::string entry;
  const int pieces = static_cast<int>(random() % 4);
  for (int p = 0; p < pieces; ++p) {
    entry += kPieces[random() % std::size(kPieces)];
  }
  if (random() % 16 == 0) {
    entry += std::string(1, '\0') + "b";
  }
  return entry;
}

TEST(EntryFindingsTest, AnEntryInsideAnotherAsThePlainLoopsFindIt) {
  std::mt19937 random(20270105);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    nlohmann::json document = nlohmann::json::object();
    for (const char* key : {"Whitelist", "Blacklist", "IgnoreList"}) {
      nlohmann::json list = nlohmann::json::array();
      const std::size_t n = random() % 24;
      for (std::size_t e = 0; e < n; ++e) {
        list.push_back(RandomEntry(random));
      }
      document[key] = list;
    }
    GrindSettings lists;
    FilePositions positions;
    ReadLists(document, lists, &positions);
    const BlacklistedFirst blacklisted_first(lists);
    std::vector<Finding> findings;
    EntryFindings(document, lists, positions, blacklisted_first, findings);
    std::map<std::pair<std::string, std::size_t>, std::string> found;
    for (const Finding& f : findings) {
      if (f.kind == "redundant-entry" || f.kind == "blacklisted-first") {
        found[{f.key + " " + f.kind, *f.index}] = f.message.substr(0, f.message.find(' ', f.message.find('[')));
      }
    }
    std::map<std::pair<std::string, std::size_t>, std::string> expected;
    for (const GrindListInfo& list : kGrindLists) {
      const std::vector<std::string>& entries = lists.*list.entries;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        if (const std::optional<std::size_t> j = PlainRedundant(entries, i)) {
          expected[{std::string(list.key) + " redundant-entry", positions.Of(list.list, i)}] =
              "holds " + std::string(list.key) + "[" + std::to_string(positions.Of(list.list, *j)) + "]";
        }
        if (list.list == GrindList::Blacklist || CountedEntry(entries[i]).empty() ||
            (lists.whitelist.empty() && lists.ignore_list.empty())) {
          continue;
        }
        for (std::size_t b = 0; b < lists.blacklist.size(); ++b) {
          if (Holds(lists.blacklist[b], entries[i])) {
            expected[{std::string(list.key) + " blacklisted-first", positions.Of(list.list, i)}] =
                "contains Blacklist[" + std::to_string(positions.Of(GrindList::Blacklist, b)) + "]";
            break;
          }
        }
      }
    }
    EXPECT_EQ(found, expected) << document.dump();
  }
}

}  // namespace
