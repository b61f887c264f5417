// The matching rule and the order of evaluation, with their debug lines.
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grinding/grind_rules.h"
#include "plugin_fixture.h"
#include "reference_rules.h"

namespace {

using namespace std::string_literals;

class GrindRulesTest : public PluginTest {
 protected:
  // GoogleTest builds a new fixture object for each test, so the logger exists before the test's
  // first evaluation, and the tests can read the debug lines from sink_.
  GrindRulesTest() { CreateLogger(); }
};

struct MatchCase {
  const char* name;
  // The entry is narrow and the path is in UTF-16 units, the two forms the matcher compares. Each
  // entry byte stands for the unit of the same value, so "\xC3\xA9" matches U+00C3 U+00A9 and not
  // U+00E9.
  std::string entry;
  std::u16string path;
  bool matches;
};

TEST_F(GrindRulesTest, EntryMatchesPath) {
  // One case a row reads better than one field a line.
  // clang-format off
  const MatchCase cases[] = {
      {"EmptyEntryEmptyPath", "", u"", true},
      {"EmptyEntry", "", u"/Game/Stone", true},
      {"EntryLongerThanPath", "/Game/Stones", u"/Game", false},
      {"PathIsPrefixOfEntry", "/Game/Mods/Stone", u"/Game/Mods", false},
      {"NonEmptyEntryEmptyPath", "a", u"", false},
      {"LowerEntryUpperPathAtStart", "prime", u"PRIME/Game/Item", true},
      {"LowerEntryMixedPathInMiddle", "meat", u"/Game/Raw_MeAt_C", true},
      {"LowerEntryUpperPathAtEnd", "stone_c", u"/Game/PrimalItemResource_STONE_C", true},
      {"UpperEntryLowerPath", "STONE", u"/game/stone", true},
      {"WholePath", "/Game/A.A_C", u"/Game/A.A_C", true},
      {"OneUnitEntryMatchesByFirstUnit", "k", u"/K", true},
      {"OneUnitEntryNoMatch", "q", u"/Game/Stone", false},
      {"LastUnitDiffers", "stonf", u"/Game/Stone", false},
      {"MatchAfterFalseStart", "aab", u"aaab", true},
      {"NulInsideEntryCutsIt", "Sto\0nexyz"s, u"/Game/Stone", true},
      {"NulAtStartIsEmptyEntry", "\0Metal"s, u"/Game/Wood", true},
      {"BracketIsNotFolded", "[", u"{", false},
      {"BacktickIsNotFolded", "`", u"@", false},
      {"AtSignNotFoldedInTail", "x@", u"x`", false},
      {"HighUnitsCompareExactly", "\xC3\xA9", u"/\u00C3\u00A9/", true},
      {"HighUnitsDoNotFold", "\xC3\xA9", u"/\u00E9/", false},
      {"HighUnitInPathBesideMatch", "stone", u"\u00E9Stone\U0001F600", true},
      {"PathEmbeddedNulSearchedPast", "wood", u"/Game\0Wood"s, true},
  };
  // clang-format on
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FString path = standin::HostString(c.path);
    // Makes sure the host string kept every unit before the match is judged. With "/Game\0Wood"
    // that is 10 units; a string cut at the NUL would have 5, and the case would no longer test a
    // search past the NUL.
    ASSERT_EQ(path.Length(), static_cast<int32_t>(c.path.size()));
    EXPECT_EQ(EntryMatchesPath(c.entry, path), c.matches);
  }
}

// Folding is 'a'-'z' onto 'A'-'Z' and nothing else: both ends of the range and
// their neighbours, as the entry's first unit, inside its tail, and as the
// path's last unit.
TEST_F(GrindRulesTest, FoldingStopsExactlyAtTheEndsOfTheLetters) {
  // The pairs that must not match are chosen to catch a careless fold. '@' (0x40) and '`' (0x60),
  // like '[' (0x5B) and '{' (0x7B), differ by 0x20 just as 'A' and 'a' do, so a fold that flips or
  // clears that bit without checking the range would match them.
  struct Pair {
    char entry;
    bool matches;
    char16_t path;
  };
  // clang-format off
  const Pair pairs[] = {
      {'a', true, u'A'}, {'A', true, u'a'}, {'z', true, u'Z'}, {'Z', true, u'z'},
      {'a', true, u'a'}, {'z', true, u'z'}, {'A', true, u'A'}, {'Z', true, u'Z'},
      {'@', false, u'`'}, {'`', false, u'@'}, {'[', false, u'{'}, {'{', false, u'['},
      {'@', true, u'@'}, {'[', true, u'['}, {'`', true, u'`'}, {'{', true, u'{'},
      {'a', false, u'@'}, {'z', false, u'['}, {'A', false, u'`'}, {'Z', false, u'{'},
  };
  // clang-format on
  for (const Pair& pair : pairs) {
    const std::string e(1, pair.entry);
    const std::u16string p(1, pair.path);
    // Puts the same pair into four positions, since a matcher may treat an entry's first unit, its
    // tail and the end of the path by different code. The letters around the pair are lower case
    // in the entry and upper case in the path, so they match by folding alone and the pair decides
    // the result.
    const struct {
      const char* where;
      std::string entry;
      std::u16string path;
    } places[] = {
        {"first unit", e + "xy", u"/" + p + u"XY/"},
        {"inside the tail", "x" + e + "y", u"/X" + p + u"Y/"},
        {"path's last unit", "xy" + e, u"/XY" + p},
        {"one-unit entry at the path's last unit", e, u"/-" + p},
    };
    for (const auto& place : places) {
      SCOPED_TRACE(std::string("entry '") + pair.entry + "' against path unit " + std::to_string(pair.path) + ", " +
                   place.where);
      const FString path = standin::HostString(place.path);
      EXPECT_EQ(EntryMatchesPath(place.entry, path), pair.matches);
    }
  }
}

TEST_F(GrindRulesTest, EntryCopyIsReleasedRightAfterItsTest) {
  const FString path(u"/Game/Stone");
  // Marks the end of the call log after the path is built, so the path's own construction is not
  // counted among the calls checked below.
  const std::size_t first = standin::Calls().size();
  EXPECT_TRUE(EntryMatchesPath("stone", path));
  const std::vector<std::string> calls = CallsSince(first, {"FString", "Free", "Strnicmp"});
  // Must stop the test on failure, because calls[0] is read next.
  ASSERT_EQ(calls.size(), 3U);
  // Takes the block's name, from '#' to the end of the record. Using it in the expected Free line
  // ties the release to the very block the entry's copy got, and the order of the three lines puts
  // that release after the comparison.
  const std::string block = calls[0].substr(calls[0].find('#'));
  // "stone" has five units and 's' occurs once in the path, which fits one comparison of the 4
  // units left after the first.
  EXPECT_EQ(calls, (std::vector<std::string>{"FString(narrow) -> " + block, "Strnicmp 4", "Free " + block}));
}

struct EvaluationCase {
  const char* name;
  // The tables write this as {debug, whitelist, blacklist, ignore list}. The whitelist stands
  // before the blacklist here although the blacklist is evaluated first, so take care when adding
  // a row.
  GrindSettings settings;
  std::u16string path;
  bool bit;  // what read_force_prevent returns
  // Must be the same with debug on and off. An ignore list match gives Unchanged whichever value
  // the bit has; the bit changes only the text of the line.
  GrindVerdict verdict;
  std::vector<std::string> lines;  // with debug on
  int reads;                       // calls of read_force_prevent with debug on
};

TEST_F(GrindRulesTest, OrderOfEvaluationAndDebugLines) {
  const std::u16string stone = u"/Game/PrimalItemResource_Stone.PrimalItemResource_Stone_C";
  const std::string n = "Item /Game/PrimalItemResource_Stone.PrimalItemResource_Stone_C";
  // One case a row reads better than one field a line.
  // clang-format off
  const EvaluationCase cases[] = {
      {"AllListsEmptyAllows", {}, stone, false, GrindVerdict::Allow,
       {"info: " + n + " is not in the ignore list. Allowing grinding."}, 0},
      {"BlacklistBeatsWhitelist", {false, {"stone"}, {"resource"}, {}}, stone, false, GrindVerdict::ForcePrevent,
       {"info: " + n + " is in the blacklist. Preventing grinding."}, 0},
      {"BlacklistBeatsIgnoreList", {false, {}, {"STONE"}, {"stone"}}, stone, false, GrindVerdict::ForcePrevent,
       {"info: " + n + " is in the blacklist. Preventing grinding."}, 0},
      {"WhitelistMatchAllows", {false, {"metal", "Stone"}, {"wood"}, {}}, stone, true, GrindVerdict::Allow,
       {"info: " + n + " is in the whitelist. Allowing grinding."}, 0},
      {"WhitelistWithoutMatchLeavesAndIsSilent", {false, {"metal"}, {}, {"stone"}}, stone, true,
       GrindVerdict::Unchanged, {}, 0},
      {"IgnoreListMatchBitClearIsGrindable", {false, {}, {}, {"wood", "stone"}}, stone, false,
       GrindVerdict::Unchanged, {"info: " + n + " is in the ignore list. Grindable: true"}, 1},
      {"IgnoreListMatchBitSetIsNotGrindable", {false, {}, {}, {"stone"}}, stone, true, GrindVerdict::Unchanged,
       {"info: " + n + " is in the ignore list. Grindable: false"}, 1},
      {"IgnoreListWithoutMatchAllows", {false, {}, {"wood"}, {"metal"}}, stone, true, GrindVerdict::Allow,
       {"info: " + n + " is not in the ignore list. Allowing grinding."}, 0},
      {"EmptyBlacklistEntryPreventsAll", {false, {"stone"}, {""}, {}}, stone, false, GrindVerdict::ForcePrevent,
       {"info: " + n + " is in the blacklist. Preventing grinding."}, 0},
      {"EmptyWhitelistEntryAllowsAll", {false, {""}, {"wood"}, {}}, stone, true, GrindVerdict::Allow,
       {"info: " + n + " is in the whitelist. Allowing grinding."}, 0},
      {"EmptyIgnoreEntryLeavesAll", {false, {}, {"wood"}, {""}}, stone, true, GrindVerdict::Unchanged,
       {"info: " + n + " is in the ignore list. Grindable: false"}, 1},
      {"HighUnitsShowAsQuestionMarks", {}, u"/Game/\u00E9t\u00E9\U0001F600_C", false, GrindVerdict::Allow,
       {"info: Item /Game/?t???_C is not in the ignore list. Allowing grinding."}, 0},
      {"NarrowFormStopsAtFirstNul", {false, {}, {"wood"}, {}}, u"/Game\0/Wood"s, false, GrindVerdict::ForcePrevent,
       {"info: Item /Game is in the blacklist. Preventing grinding."}, 0},
      {"NarrowFormKeepsU007F", {}, u"/a\u007Fb", false, GrindVerdict::Allow,
       {"info: Item /a\x7F" "b is not in the ignore list. Allowing grinding."}, 0},
      {"NarrowFormU0080IsQuestionMark", {}, u"/a\u0080b", false, GrindVerdict::Allow,
       {"info: Item /a?b is not in the ignore list. Allowing grinding."}, 0},
      {"NarrowFormU00FFIsQuestionMark", {}, u"/a\u00FFb", false, GrindVerdict::Allow,
       {"info: Item /a?b is not in the ignore list. Allowing grinding."}, 0},
      {"NarrowFormU0100IsQuestionMark", {}, u"/a\u0100b", false, GrindVerdict::Allow,
       {"info: Item /a?b is not in the ignore list. Allowing grinding."}, 0},
      {"NarrowFormSurrogatePairIsTwoMarks", {}, u"/a\U0001F600b", false, GrindVerdict::Allow,
       {"info: Item /a??b is not in the ignore list. Allowing grinding."}, 0},
      {"NarrowFormZeroUnitInsideEndsIt", {}, u"/a\0b"s, false, GrindVerdict::Allow,
       {"info: Item /a is not in the ignore list. Allowing grinding."}, 0},
      {"EmptyPath", {}, u"", false, GrindVerdict::Allow,
       {"info: Item  is not in the ignore list. Allowing grinding."}, 0},
  };
  // clang-format on
  for (const EvaluationCase& c : cases) {
    // Running each row twice shows that debug affects only what is logged and whether the bit is
    // read, never the verdict.
    for (const bool debug : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (debug ? " with debug" : " without debug"));
      grind_settings = c.settings;
      // Overrides the flag in the row, so the first field of a row's settings has no effect in
      // this test.
      grind_settings.debug = debug;
      // The sink keeps the lines of earlier rows, so the count taken here marks where this run's
      // lines begin.
      const std::size_t lines_before = sink_->Lines().size();
      int reads = 0;
      // Matching uses all units of this path, while the debug line shows a narrow form that ends
      // at the first NUL. That is why "/Game\0/Wood" is prevented by "wood" and yet logged as
      // "/Game".
      const FString path = standin::HostString(c.path);
      EXPECT_EQ(EvaluateGrindRules(path,
                                   [&] {
                                     // Counts how often the rules ask for the bit. Only an ignore
                                     // list match with debug on asks, once, and the line shows the
                                     // bit inverted: a set bit reads "Grindable: false".
                                     ++reads;
                                     return c.bit;
                                   }),
                c.verdict);
      std::vector<std::string> lines = sink_->Messages();
      // Drops the earlier rows' messages from the copy. This relies on Lines() and Messages()
      // holding one element each for the same records.
      lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines_before));
      EXPECT_EQ(lines, debug ? c.lines : std::vector<std::string>{});
      EXPECT_EQ(reads, debug ? c.reads : 0);
    }
  }
}

TEST_F(GrindRulesTest, ScanStopsAtFirstMatchAndTestsAtMostTwoLists) {
  // Debug is off and each tested entry makes one FString copy, so the number of FString calls is
  // the number of entries tried: two from the blacklist and two from the whitelist.
  grind_settings = GrindSettings{false, {"a1", "stone", "a2"}, {"b1", "b2"}, {"i1"}};
  const FString path(u"/Game/Stone");
  const std::size_t first = standin::Calls().size();
  EXPECT_EQ(EvaluateGrindRules(path, [] { return false; }), GrindVerdict::Allow);
  // b1, b2, then a1 and stone; neither a2 nor the ignore list is tried.
  EXPECT_EQ(CallsSince(first, {"FString"}).size(), 4U);
}

TEST_F(GrindRulesTest, LongPathNarrowFormComesFromGameAllocatorAndIsReleased) {
  grind_settings.debug = true;
  // 127 and 128 lie on either side of the length at which the narrow form starts to need the
  // allocator; 300 is well beyond it.
  for (const std::size_t length : {127U, 128U, 300U}) {
    SCOPED_TRACE(length);
    const std::u16string units(length, u'x');
    // Built before the log is marked, so that the path's own memory does not show up among the
    // allocator calls.
    const FString path(units.c_str());
    const std::size_t first = standin::Calls().size();
    EXPECT_EQ(EvaluateGrindRules(path, [] { return false; }), GrindVerdict::Allow);
    // The check counts on empty lists: each entry tested would add a Free of its own copy to this
    // result.
    const std::vector<std::string> allocator = CallsSince(first, {"Malloc", "Free"});
    if (length < 128) {
      EXPECT_TRUE(allocator.empty());
    } else {
      ASSERT_EQ(allocator.size(), 2U);
      // Removes "Malloc " from the first record and expects the rest after "Free ", so the block
      // released must be the one that was taken, and in that order.
      EXPECT_EQ(allocator[1], "Free " + allocator[0].substr(std::string("Malloc ").size()));
    }
    // Compares the whole message, so a narrow form cut short at 127 units would fail for the
    // longer paths even if its memory were handled correctly.
    EXPECT_EQ(sink_->Lines().back().message,
              "Item " + std::string(length, 'x') + " is not in the ignore list. Allowing grinding.");
  }
}

TEST_F(GrindRulesTest, DebugLinesAreInfoAndReachEverySinkOfTheHost) {
  grind_settings.debug = true;
  const FString path(u"/Game/Stone");
  EvaluateGrindRules(path, [] { return false; });
  ASSERT_EQ(sink_->Lines().size(), 1U);
  EXPECT_EQ(sink_->Lines()[0].level, spdlog::level::info);
  // The line must also have been flushed through the sink at least once; how many flushes there
  // are is left open.
  EXPECT_GE(sink_->Flushes(), 1);
}

}  // namespace

namespace {

// The decision itself: which rule decided, and the list and place of the first entry that matched.
struct DecideCase {
  const char* name;
  GrindSettings settings;
  std::u16string path;
  GrindVerdict verdict;
  GrindRule rule;
  // Empty when no entry decided, which is so for WhitelistMiss and NoMatch.
  std::optional<GrindList> list;
  // Place within the list named above, counted from 0. In the ignore list {"x", "one", "Stone"}
  // the path "/Stone" gives 1, because "one" is already part of "Stone" and comes before the full
  // name.
  std::size_t index;
};

TEST_F(GrindRulesTest, DecideNamesTheRuleAndTheFirstEntryThatMatched) {
  // clang-format off
  const DecideCase cases[] = {
      {"BlacklistBeatsWhitelist", {false, {"Stone"}, {"x", "Stone"}, {}}, u"/Stone", GrindVerdict::ForcePrevent, GrindRule::BlacklistMatch, GrindList::Blacklist, 1},
      {"FirstWhitelistEntry", {false, {"Wood", "Sto", "Stone"}, {}, {}}, u"/Stone", GrindVerdict::Allow, GrindRule::WhitelistMatch, GrindList::Whitelist, 1},
      {"WhitelistMissIgnoresTheIgnoreList", {false, {"Wood"}, {}, {"Stone"}}, u"/Stone", GrindVerdict::Unchanged, GrindRule::WhitelistMiss, std::nullopt, 0},
      {"IgnoreMatch", {false, {}, {"Wood"}, {"x", "one", "Stone"}}, u"/Stone", GrindVerdict::Unchanged, GrindRule::IgnoreMatch, GrindList::IgnoreList, 1},
      {"NoMatch", {false, {}, {"Wood"}, {"Metal"}}, u"/Stone", GrindVerdict::Allow, GrindRule::NoMatch, std::nullopt, 0},
  };
  // clang-format on
  for (const DecideCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Decide gets its settings as an argument, so this test neither sets nor depends on the global
    // grind_settings.
    const GrindDecision d = Decide(c.settings, standin::HostString(c.path));
    EXPECT_EQ(d.verdict, c.verdict);
    EXPECT_EQ(d.rule, c.rule);
    EXPECT_EQ(d.list, c.list);
    if (c.list) {
      EXPECT_EQ(d.index, c.index);
    }
    // The rules over the plain reference matcher agree with Decide's own search.
    const GrindDecision with = DecideWith(!c.settings.whitelist.empty(), [&](GrindList list) {
      // Answers for one list at a time. A nullopt from here does not tell an empty list from one
      // without a match, which is why DecideWith is also told whether the whitelist has entries: a
      // miss there is WhitelistMiss, while an empty whitelist lets the ignore list decide.
      const std::vector<std::string>& entries = EntriesOf(c.settings, list);
      const std::size_t first = reference::FirstMatch(entries, c.path);
      // An index below the list's size is a match; anything else means none and has to become
      // nullopt before it reaches DecideWith.
      return first < entries.size() ? std::optional<std::size_t>(first) : std::nullopt;
    });
    EXPECT_EQ(with.rule, d.rule);
    EXPECT_EQ(with.index, d.index);
    // Every rule's reason is said, and only the whitelist's miss writes no debug line.
    EXPECT_NE(RuleInfo(d.rule).reason, nullptr);
    EXPECT_EQ(RuleInfo(d.rule).debug_after_path == nullptr, d.rule == GrindRule::WhitelistMiss);
    // The row returned must name the rule it was asked for, so rows that have changed places are
    // noticed.
    EXPECT_EQ(RuleInfo(d.rule).rule, d.rule);
  }
}

}  // namespace

namespace {

// Every debug line the rules write reads back as its rule and path, and no other text does.
TEST_F(GrindRulesTest, DebugLinesReadBackAsTheirRuleAndPath) {
  // Holds "X" but no "Y" in either case, so the first three rows match in the one list they fill
  // and the last row matches nothing. A whitelist miss has no row because it writes no line to
  // read back.
  const std::u16string path = u"Blueprint'/Game/A/PrimalItem_X.PrimalItem_X'";
  // clang-format off
  const DecideCase cases[] = {
      {"Blacklist", {true, {}, {"X"}, {}}, path, GrindVerdict::ForcePrevent, GrindRule::BlacklistMatch, GrindList::Blacklist, 0},
      {"Whitelist", {true, {"X"}, {}, {}}, path, GrindVerdict::Allow, GrindRule::WhitelistMatch, GrindList::Whitelist, 0},
      {"IgnoreList", {true, {}, {}, {"X"}}, path, GrindVerdict::Unchanged, GrindRule::IgnoreMatch, GrindList::IgnoreList, 0},
      {"NoMatch", {true, {}, {}, {"Y"}}, path, GrindVerdict::Allow, GrindRule::NoMatch, std::nullopt, 0},
  };
  // clang-format on
  for (const DecideCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The lock covers only the assignment and is released at the closing brace, before the rules
      // are evaluated.
      const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
      grind_settings = c.settings;
    }
    const std::size_t before = sink_->Messages().size();
    EvaluateGrindRules(standin::HostString(c.path), [] { return true; });
    // Exactly one new message must have arrived. Without this check, back() could return the line
    // of the row before.
    ASSERT_EQ(sink_->Messages().size(), before + 1);
    const std::string line = sink_->Messages().back();
    // With 0 as the start position, rfind looks for the prefix at the beginning only. "info: " has
    // six characters, which the substr below removes.
    ASSERT_EQ(line.rfind("info: ", 0), 0U) << line;  // the sink's record: level, then the message
    const std::string message = line.substr(6);      // outlives the reading, whose path is a view into it
    const std::optional<DebugLineRead> read = ReadDebugLine(message);
    ASSERT_TRUE(read.has_value()) << line;
    EXPECT_EQ(read->rule, c.rule);
    EXPECT_EQ(read->path, "Blueprint'/Game/A/PrimalItem_X.PrimalItem_X'");
    // Only the ignore list's line carries a Grindable value. The check asks whether a value was
    // read, not which one.
    EXPECT_EQ(read->grindable.has_value(), c.rule == GrindRule::IgnoreMatch);
  }
  // Each text comes close in its own way: the bare prefix, a blacklist line without its last
  // sentence, an unrelated line, and an ignore list line whose value is neither true nor false.
  for (const char* other : {"Item ", "Item x is in the blacklist.", "Qorvelle config file loaded.",
                            "Item x is in the ignore list. Grindable: maybe"}) {
    EXPECT_FALSE(ReadDebugLine(other).has_value()) << other;
  }
}

}  // namespace

namespace {

// The rule as plain loops: the Blacklist first; then, while the Whitelist has entries, the Whitelist alone; else the
// IgnoreList. Each list's first match, found by the reference matcher.
GrindDecision ReferenceDecision(const GrindSettings& s, const std::u16string& path) {
  // Returns an index into the list; a result that is not below the list's size means no match, and
  // every use below tests for that.
  const auto first = [&](const std::vector<std::string>& list) { return reference::FirstMatch(list, path); };
  if (const std::size_t i = first(s.blacklist); i < s.blacklist.size()) {
    return {GrindVerdict::ForcePrevent, GrindList::Blacklist, i, GrindRule::BlacklistMatch};
  }
  // Asks whether the whitelist has entries, not whether they have any text. A whitelist of one
  // empty entry therefore counts, and that entry matches every path.
  if (!s.whitelist.empty()) {
    const std::size_t i = first(s.whitelist);
    // Both outcomes return, so a whitelist with entries ends the decision here. With whitelist
    // {"Wood"}, ignore list {"Stone"} and path "/Stone" the result is WhitelistMiss, and the
    // ignore list's match is not looked at.
    return i < s.whitelist.size()
               ? GrindDecision{GrindVerdict::Allow, GrindList::Whitelist, i, GrindRule::WhitelistMatch}
               : GrindDecision{GrindVerdict::Unchanged, std::nullopt, 0, GrindRule::WhitelistMiss};
  }
  if (const std::size_t i = first(s.ignore_list); i < s.ignore_list.size()) {
    return {GrindVerdict::Unchanged, GrindList::IgnoreList, i, GrindRule::IgnoreMatch};
  }
  // Reached only with an empty whitelist and no match in the other two lists, so three empty lists
  // allow everything.
  return {GrindVerdict::Allow, std::nullopt, 0, GrindRule::NoMatch};
}

// Decide against the plain rule on random lists and paths over a small alphabet (so that entries often match, in
// any list and at any place), letters of both cases, NUL and units beyond ASCII among them.
TEST_F(GrindRulesTest, DecideAgreesWithThePlainRule) {
  // The length 9 brings the final NUL into the alphabet; without it the constructor would stop
  // there and leave 8 units.
  const std::u16string units(u"aAbB_/\u00C3\u00A9\u0000", 9);
  // The same nine values as bytes, with the NUL appended separately, so every unit of a path has a
  // byte that can match it.
  const std::string bytes = std::string("aAbB_/\xC3\xA9", 8) + '\0';
  std::mt19937 random(4711);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (int round = 0; round < 3000; ++round) {
    GrindSettings settings;
    // Loops over pointers so that the entries go into the settings' own lists and not into copies.
    for (std::vector<std::string>* list : {&settings.whitelist, &settings.blacklist, &settings.ignore_list}) {
      // Each list gets 0 to 3 entries of 0 to 3 bytes. Empty whitelists must be common, or the
      // ignore list would seldom be reached, and empty entries, which match every path, come up as
      // well.
      for (std::size_t n = pick(4); n > 0; --n) {
        std::string entry;
        for (std::size_t k = pick(4); k > 0; --k) {
          entry += bytes[pick(bytes.size())];
        }
        list->push_back(entry);
      }
    }
    std::u16string path;
    for (std::size_t k = pick(12); k > 0; --k) {
      path += units[pick(units.size())];
    }
    SCOPED_TRACE(round);
    const GrindDecision expected = ReferenceDecision(settings, path);
    const GrindDecision d = Decide(settings, standin::HostString(path));
    ASSERT_EQ(d.verdict, expected.verdict);
    ASSERT_EQ(d.rule, expected.rule);
    ASSERT_EQ(d.list, expected.list);
    // Compared even when no list is named, so Decide must leave the index at 0 for WhitelistMiss
    // and NoMatch, as the plain rule does.
    ASSERT_EQ(d.index, expected.index);
  }
}

}  // namespace
