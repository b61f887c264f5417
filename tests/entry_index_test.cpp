// The index of a list keeps every entry the rule would match: against the plain rule on random lists and paths,
// with the plugin's comparison and with one that folds more than ASCII, and through the plugin's own decision.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grinding/entry_index.h"
#include "grinding/grind_rules.h"
#include "plugin_fixture.h"
#include "reference_rules.h"

namespace {

// A comparison that folds more than the plugin's: Latin-1 letters with their capitals, and the Kelvin sign with K,
// as a host's wide-character fold may.
char16_t WideFold(char16_t unit) {
  if (unit == u'\u212A') {
    return u'K';
  }
  if (unit >= u'\u00E0' && unit <= u'\u00FE' && unit != u'\u00F7') {
    return static_cast<char16_t>(unit - 32);
  }
  return reference::Fold(unit);
}

// Two ways a host may widen an entry's bytes: one unit a byte, as the stand-in does; or every byte of 128 or more a
// "?", as a conversion that replaces what it cannot read.
std::u16string ByteWidened(const std::string& entry) {
  std::u16string wide;
  for (const char c : entry) {
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  return wide;
}
std::u16string Replaced(const std::string& entry) {
  std::u16string wide;
  for (const char c : entry) {
    wide.push_back(static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'?');
  }
  return wide;
}

// The rule with a conversion and a comparison of the host's choosing: the entry widened up to its first NUL, its
// first unit as the plugin folds it, the rest as `fold`.
bool MatchWith(const std::string& entry, const std::u16string& path, std::u16string (*widen)(const std::string&),
               char16_t (*fold)(char16_t)) {
  const std::u16string wide = widen(std::string(CountedEntry(entry)));
  if (wide.empty()) {
    return true;
  }
  for (std::size_t i = 0; i + wide.size() <= path.size(); ++i) {
    bool same = reference::Fold(path[i]) == reference::Fold(wide[0]);
    for (std::size_t k = 1; same && k < wide.size(); ++k) {
      same = fold(path[i + k]) == fold(wide[k]);
    }
    if (same) {
      return true;
    }
  }
  return false;
}

// The first candidate `matches` confirms, the whole list when the index cannot read the path; and whether it could.
template <typename Matches>
std::pair<std::optional<std::size_t>, bool> IndexedFirst(const EntryIndex& index, const std::vector<std::string>& list,
                                                         const std::u16string& path, Matches matches) {
  EntryIndex::Candidates candidates;
  if (index.Find(list, path.data(), static_cast<int32_t>(path.size()), candidates)) {
    for (const uint32_t i : candidates) {
      if (matches(i)) {
        return {i, true};
      }
    }
    return {std::nullopt, true};
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (matches(i)) {
      return {i, false};
    }
  }
  return {std::nullopt, false};
}

struct Alphabet {
  const char* name;
  std::string entry_bytes;  // what entries are made of
  std::u16string path_units;
  std::string rare_bytes;     // now and then in entries (NUL and bytes of 128 or more among them)
  std::u16string rare_units;  // now and then in paths
};

class RandomLists {
 public:
  explicit RandomLists(unsigned seed) : random_(seed) {}

  std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  std::u16string Path(const Alphabet& alphabet, std::size_t longest) {
    std::u16string path;
    for (std::size_t n = Pick(longest + 1); n > 0; --n) {
      const bool rare = !alphabet.rare_units.empty() && Pick(80) == 0;
      path.push_back(rare ? alphabet.rare_units[Pick(alphabet.rare_units.size())]
                          : alphabet.path_units[Pick(alphabet.path_units.size())]);
    }
    return path;
  }

  // Entries of every length the index files differently; in half the lists one or two pieces of `path` (in either
  // case, one unit changed now and then), so that matches and near misses come.
  std::vector<std::string> List(const Alphabet& alphabet, const std::u16string& path) {
    std::vector<std::string> list;
    for (std::size_t n = EntryIndex::kShortestList + Pick(120); n > 0; --n) {
      std::string entry;
      const std::size_t length = Pick(20) == 0 ? Pick(3) : 3 + Pick(28);
      while (entry.size() < length) {
        const bool rare = !alphabet.rare_bytes.empty() && Pick(200) == 0;
        entry.push_back(rare ? alphabet.rare_bytes[Pick(alphabet.rare_bytes.size())]
                             : alphabet.entry_bytes[Pick(alphabet.entry_bytes.size())]);
      }
      list.push_back(entry);
    }
    for (std::size_t pieces = Pick(2) == 0 ? 0 : 1 + Pick(2); pieces > 0 && !path.empty(); --pieces) {
      std::string entry;
      const std::size_t length = 1 + Pick(30);
      for (std::size_t k = Pick(path.size()); k < path.size() && entry.size() < length; ++k) {
        const char16_t unit = path[k];
        // A unit of 128 or more as the ASCII letter a wider fold takes it for, where it has one; a "?" as a byte
        // a replacing conversion makes one of.
        const char16_t folded = WideFold(unit);
        char c = static_cast<char>(unit < 0x80 ? unit : folded < 0x80 ? folded : unit & 0xFF);
        if (unit == u'?' && Pick(2) == 0) {
          c = '\x80';
        }
        entry.push_back(Pick(2) == 0 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c);
      }
      if (Pick(3) == 0) {
        entry[Pick(entry.size())] = alphabet.entry_bytes[Pick(alphabet.entry_bytes.size())];
      }
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(Pick(list.size() + 1)), entry);
    }
    return list;
  }

 private:
  std::mt19937 random_;
};

TEST(EntryIndexTest, KeepsEveryEntryThePlainRuleMatches) {
  // ASCII alone (the index reads every path), then NUL, non-ASCII bytes in entries and units of 128 or more in
  // paths (which it must leave to the scan or keep), then letters a wider fold takes for ASCII ones.
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_/.";
  const std::u16string units(letters.begin(), letters.end());
  const Alphabet alphabets[] = {
      {"ascii", letters, units, "", u""},
      {"nul and non-ascii", letters, units + u"???", std::string("\0\xC3\xA9\x80", 4),
       std::u16string(u"\0\u00E9\u0100", 3)},
      {"wider fold", letters, units, "\xC9\xE9", u"\u00C9\u00E9\u212A"},
  };
  struct Host {
    const char* name;
    std::u16string (*widen)(const std::string&);
    char16_t (*fold)(char16_t);
  };
  const Host hosts[] = {
      {"the stand-in's", ByteWidened, reference::Fold},
      {"a wider fold", ByteWidened, WideFold},
      {"a replacing conversion", Replaced, reference::Fold},
  };
  RandomLists random(4921);
  for (const Alphabet& alphabet : alphabets) {
    for (const Host& host : hosts) {
      std::size_t read = 0;
      std::size_t matched = 0;
      constexpr int kRounds = 1000;
      for (int round = 0; round < kRounds; ++round) {
        const std::u16string path = random.Path(alphabet, 90);
        const std::vector<std::string> list = random.List(alphabet, path);
        SCOPED_TRACE(std::string(alphabet.name) + ", " + host.name + ", round " + std::to_string(round));
        const EntryIndex index = EntryIndex::Over(list);
        const auto matches = [&](std::size_t i) { return MatchWith(list[i], path, host.widen, host.fold); };
        std::optional<std::size_t> plain;
        for (std::size_t i = 0; i < list.size() && !plain; ++i) {
          if (matches(i)) {
            plain = i;
          }
        }
        const auto [first, filtered] = IndexedFirst(index, list, path, matches);
        ASSERT_EQ(first, plain);
        read += filtered ? 1U : 0U;
        matched += plain ? 1U : 0U;
      }
      // The cases hold something: many paths go through the filter, and matches and misses both come.
      EXPECT_GT(read, kRounds / 3) << alphabet.name << ", " << host.name;
      EXPECT_GT(matched, kRounds / 10) << alphabet.name << ", " << host.name;
      EXPECT_LT(matched, kRounds * 9 / 10) << alphabet.name << ", " << host.name;
    }
  }
}

TEST(EntryIndexTest, AFamilyOfEntriesThatShareAllButTheirEnd) {
  // Thousands of entries of one text and a number: the grams of the shared text are common, so some are filed with
  // a smaller shape; wherever one stands in a path, the index finds it first, as the plain rule does.
  std::vector<std::string> list;
  list.reserve(3000);
  for (int i = 0; i < 3000; ++i) {
    list.push_back((i % 2 == 0 ? "PrimalItemStruc~" : "Tek_Sword") + std::to_string(i));
  }
  const EntryIndex index = EntryIndex::Over(list);
  ASSERT_TRUE(index.Covers(list.size()));
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    const std::string& entry = list[random() % list.size()];
    // The entry after 0 to 15 units, in either case, or only its shared part.
    std::string text = std::string(random() % 16, '/') + entry;
    if (round % 3 == 0) {
      text.resize(text.size() - 2);
    }
    if (round % 2 == 0) {
      std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
    }
    text += ".PrimalItemStructure_Wall_C";
    const std::u16string path(text.begin(), text.end());
    SCOPED_TRACE(text);
    const auto matches = [&](std::size_t i) { return reference::Match(list[i], path); };
    const auto [first, filtered] = IndexedFirst(index, list, path, matches);
    ASSERT_TRUE(filtered);
    ASSERT_EQ(first.value_or(list.size()), reference::FirstMatch(list, path));
  }
}

TEST(EntryIndexTest, WhatItCannotFilter) {
  const std::vector<std::string> ascii(20, "PrimalItemResource_Stone");
  struct Case {
    const char* name;
    std::vector<std::string> list;
    std::u16string path;
    bool read;  // the filter reads the path
    std::vector<uint32_t> candidates;
  };
  std::vector<std::string> empty_first = ascii;
  empty_first[3] = "";
  std::vector<std::string> wide_entry = ascii;
  wide_entry[5] = "Stein\xC3\xA9";
  std::vector<std::string> many_wide(20, "\xC3\xA9");
  const std::u16string stone = u"/Game/Items/PrimalItemResource_Stone_C";
  const Case cases[] = {
      {"a list too short is not indexed",
       std::vector<std::string>(EntryIndex::kShortestList - 1, "a"),
       stone,
       false,
       {}},
      {"every repeat of a matching entry is a candidate", ascii, stone, true, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                                               10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"no candidate for a path that holds none", ascii, u"/Game/Items/PrimalItemResource_Metal_C", true, {}},
      {"an empty entry is always one", empty_first, u"/Game/Other", true, {3}},
      {"an entry of non-ASCII bytes is always one", wide_entry, u"/Game/Other", true, {5}},
      {"a path with a unit of 128 or more is scanned", ascii, u"/Game/St\u00F6ne", false, {}},
      {"a path longer than the filter reads is scanned",
       ascii,
       std::u16string(EntryIndex::kLongestPath + 1, u'a'),
       false,
       {}},
      {"too many entries to test always: no index", many_wide, stone, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EntryIndex index = EntryIndex::Over(c.list);
    EntryIndex::Candidates found;
    const bool read =
        index.Covers(c.list.size()) && index.Find(c.list, c.path.data(), static_cast<int32_t>(c.path.size()), found);
    EXPECT_EQ(read, c.read);
    if (read) {
      EXPECT_EQ(std::vector<uint32_t>(found.begin(), found.end()), c.candidates);
    }
  }
}

// Through the plugin: the same decision, list and place with the index as without, the host's comparison confirming
// each candidate, and each candidate's host string released.
using IndexedDecisionTest = PluginTest;

TEST_F(IndexedDecisionTest, SameDecisionsAsWithoutTheIndex) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_/.";
  const Alphabet alphabet{"ascii", letters, std::u16string(letters.begin(), letters.end()), "", u""};
  RandomLists random(77);
  std::size_t decided_by_a_list = 0;
  for (int round = 0; round < 400; ++round) {
    const std::u16string units = random.Path(alphabet, 60);
    GrindSettings plain;
    for (const GrindListInfo& list : kGrindLists) {
      plain.*list.entries = random.List(alphabet, units);
    }
    if (round % 3 == 0) {
      plain.whitelist.clear();
    }
    GrindSettings indexed = plain;
    IndexLists(indexed);
    SCOPED_TRACE("round " + std::to_string(round));
    for (const GrindListInfo& list : {kGrindLists[1], kGrindLists[2]}) {
      ASSERT_TRUE(IndexOf(indexed, list.list).Covers(EntriesOf(indexed, list.list).size()));
    }
    const FString path = standin::HostString(units);
    const GrindDecision want = Decide(plain, path);
    const std::size_t live = standin::LiveBlocks();
    const GrindDecision got = Decide(indexed, path);
    EXPECT_EQ(standin::LiveBlocks(), live);
    ASSERT_EQ(got.verdict, want.verdict);
    ASSERT_EQ(got.rule, want.rule);
    ASSERT_EQ(got.list, want.list);
    ASSERT_EQ(got.index, want.index);
    decided_by_a_list += want.list ? 1U : 0U;
  }
  EXPECT_GT(decided_by_a_list, 100U);
}

TEST_F(IndexedDecisionTest, AnIndexNoLongerOfItsListIsPassedBy) {
  GrindSettings settings;
  settings.blacklist.assign(EntryIndex::kShortestList, "PrimalItemResource_Metal");
  IndexLists(settings);
  settings.blacklist.emplace_back("Stone");  // after the index was built
  const FString path = standin::HostString(u"/Game/PrimalItemResource_Stone_C");
  const GrindDecision decision = Decide(settings, path);
  EXPECT_EQ(decision.rule, GrindRule::BlacklistMatch);
  EXPECT_EQ(decision.index, EntryIndex::kShortestList);
}

TEST_F(IndexedDecisionTest, OnlyCandidatesAskTheHost) {
  // An administrator's list of whole paths, all in one folder and of one family: what they share files none of them.
  GrindSettings settings;
  const auto item = [](int i) {
    const std::string name = "PrimalItemResource_Kind" + std::to_string(i);
    return "/Game/PrimalEarth/CoreBlueprints/Resources/" + name + "." + name + "_C";
  };
  for (int i = 0; i < 1000; ++i) {
    settings.blacklist.push_back(item(i));
  }
  IndexLists(settings);
  const std::string wanted = "Blueprint'" + item(700) + "'";
  const FString path = standin::HostString(std::u16string(wanted.begin(), wanted.end()));
  standin::ClearCalls();
  const GrindDecision decision = Decide(settings, path);
  EXPECT_EQ(decision.index, 700U);
  // A few entries' host strings made, each released; not a thousand.
  const std::vector<std::string> made = CallsSince(0, {"FString(narrow)"});
  EXPECT_LE(made.size(), 3U) << ::testing::PrintToString(made);
  EXPECT_EQ(CallsSince(0, {"Free"}).size(), made.size());
}

}  // namespace
