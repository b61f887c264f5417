// qorvelle-check's searches against the plugin's own matcher: the entry search gives the same entries, and the same
// first one, for every text; the item index the same items for every entry.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grinding/grind_rules.h"
#include "judge/entry_search.h"
#include "judge/item_index.h"
#include "plugin_fixture.h"

namespace {

using namespace std::string_literals;
using EntrySearchTest = PluginTest;

// Entries are tried in index order and the first hit returns, so the result is the lowest index
// that matches, not the entry found earliest in the text: {"Tail", "Head"} on "Head/Tail" gives 0.
// An empty list and a list without a match both give nullopt.
std::optional<std::size_t> PluginsFirstEntry(const std::vector<std::string>& blacklist, const std::u16string& text) {
  const FString path = standin::HostString(text);
  for (std::size_t i = 0; i < blacklist.size(); ++i) {
    if (EntryMatchesPath(blacklist[i], path)) {
      return i;
    }
  }
  return std::nullopt;
}

// Goes through the whole list without stopping, so repeated entries each keep their own index and
// the indices rise. The tests compare whole vectors, so EntriesIn has to return that same order.
std::vector<std::size_t> PluginsEntries(const std::vector<std::string>& entries, const std::u16string& text) {
  const FString path = standin::HostString(text);
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (EntryMatchesPath(entries[i], path)) {
      found.push_back(i);
    }
  }
  return found;
}

TEST_F(EntrySearchTest, ChosenCases) {
  struct Case {
    const char* name;
    std::vector<std::string> blacklist;
    std::u16string text;
    std::optional<std::size_t> first;
  };
  // clang-format off
  const Case cases[] = {
      {"NoEntries", {}, u"Stone", std::nullopt},
      {"EmptyEntryIsInEveryText", {"x", ""}, u"Stone", 1},
      {"NulAtStartIsEmpty", {"\0zz"s}, u"", 0},
      {"NulCutsTheEntry", {"Sto\0xyz"s}, u"/STONE", 0},
      {"LowestIndexWinsNotFirstPosition", {"Tail", "Head"}, u"Head/Tail", 0},
      {"SuffixOfALongerCandidate", {"abcd", "bc"}, u"xabcx", 1},
      {"FoldsOnlyAsciiLetters", {"[a"}, u"{A", std::nullopt},
      {"HighBytesAreUnitsOfTheSameValue", {"\xC3\xA9"}, u"\u00C3\u00A9", 0},
      {"HighBytesNeverMatchTheLetter", {"\xC3\xA9"}, u"\u00E9", std::nullopt},
      {"OverlappingFailureLinks", {"aab"}, u"aaab", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EntrySearch(c.blacklist).FirstEntryIn(c.text), c.first);
    EXPECT_EQ(EntrySearch(c.blacklist).EntriesIn(c.text), PluginsEntries(c.blacklist, c.text));
    // Holds the table itself to the plugin's matcher, so a wrong value in the first column fails
    // here even where EntrySearch happens to agree with it.
    EXPECT_EQ(PluginsFirstEntry(c.blacklist, c.text), c.first);
  }
}

// Small alphabets make matches, near misses and shared prefixes common.
TEST_F(EntrySearchTest, AgreesWithThePluginsMatcherOnRandomPairs) {
  std::mt19937 random(20261218);
  const std::string bytes = "aAbBzZ@[`{_/\xC3\xA9\x80";
  // The same values as the bytes above, one unit for each byte, plus U+00E9, which no byte of the
  // alphabet equals and which can therefore only break a match.
  const std::u16string units = u"aAbBzZ@[`{_/\u00C3\u00A9\u0080\u00E9";
  // Gives 0 to n - 1. n must be at least 1, as n - 1 would wrap around for zero.
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> blacklist(pick(9));
    for (std::string& entry : blacklist) {
      for (std::size_t n = pick(5); n > 0; --n) {
        // About one byte in forty is a NUL, which ends the entry for the matcher. A NUL in first
        // place leaves an empty entry, which is in every text.
        entry.push_back(pick(40) == 0 ? '\0' : bytes[pick(bytes.size())]);
      }
    }
    std::u16string text;
    for (std::size_t n = pick(12); n > 0; --n) {
      text.push_back(units[pick(units.size())]);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    const EntrySearch search(blacklist);
    ASSERT_EQ(search.FirstEntryIn(text), PluginsFirstEntry(blacklist, text));
    ASSERT_EQ(search.EntriesIn(text), PluginsEntries(blacklist, text));
  }
}

// Runs of three and more units, entries shorter than three, NULs and high bytes.
TEST_F(EntrySearchTest, ItemIndexAgreesWithThePluginsMatcherOnRandomPairs) {
  std::mt19937 random(20261219);
  const std::string bytes = "aAbBzZ@[_/\xC3\xA9\x80";
  const std::u16string units = u"aAbBzZ@[_/\u00C3\u00A9\u0080\u00E9";
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> items(1 + pick(30));
    for (std::string& item : items) {
      std::u16string text;
      for (std::size_t n = pick(14); n > 0; --n) {
        text.push_back(units[pick(units.size())]);
      }
      // The index takes its items as narrow text, so a unit such as U+00C3 becomes two bytes here.
      // The plugin's side turns the item back into units before it matches.
      item = standin::ToUtf8(text);
    }
    const ItemIndex index(items);
    for (int e = 0; e < 20; ++e) {
      std::string entry;
      for (std::size_t n = pick(6); n > 0; --n) {
        entry.push_back(pick(30) == 0 ? '\0' : bytes[pick(bytes.size())]);
      }
      std::vector<std::size_t> plugins;
      for (std::size_t k = 0; k < items.size(); ++k) {
        const FString path = standin::HostString(standin::FromUtf8(items[k]));
        if (EntryMatchesPath(entry, path)) {
          plugins.push_back(k);
        }
      }
      ASSERT_EQ(index.ItemsHolding(entry), plugins) << "round " << round << " entry " << entry;
    }
  }
}

// Copies of one text (its case aside) count once, by their lowest index; EntriesIn still gives every copy.
TEST_F(EntrySearchTest, LowestOfEachText) {
  // The length 3 keeps the NUL and the "z" in the last entry, as a plain literal would end at the
  // NUL. The entry still counts as "a".
  const std::vector<std::string> entries = {"b", "ab", "AB", "ab", "B", "c", std::string("a\0z", 3)};
  const EntrySearch search(entries);
  // In "xaby", 0 stands for "b" and "B" (0, 4), 1 stands for "ab", "AB" and "ab" (1, 2, 3), and 6
  // is the entry that counts as "a". "c" is not in the text.
  EXPECT_EQ(search.LowestOfEachTextIn(u"xaby"), (std::vector<std::size_t>{0, 1, 6}));
  EXPECT_EQ(search.EntriesIn(u"xaby"), (std::vector<std::size_t>{0, 1, 2, 3, 4, 6}));
  EXPECT_EQ(search.LowestOfEachTextIn(u"zz"), (std::vector<std::size_t>{}));
}

}  // namespace
