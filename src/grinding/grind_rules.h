// The grinding decision for one item: its blueprint path against the three lists.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grinding/entry_index.h"
#include "grinding/settings_lock.h"
#include "host/contract/fstring.h"

// The plugin's fold of a code unit: only 'a'-'z' become capitals, as the host's comparison folds them.
inline char16_t FoldAsciiLetter(char16_t unit) {
  return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
}

struct GrindSettings {
  bool debug = false;
  std::vector<std::string> whitelist;
  std::vector<std::string> blacklist;
  std::vector<std::string> ignore_list;
  // Each list's index, in kGrindLists' order, as IndexLists built it; one that covers its list no longer is passed by.
  std::array<EntryIndex, 3> indexes{};
};

enum class GrindVerdict { ForcePrevent, Allow, Unchanged };

enum class GrindList { Whitelist, Blacklist, IgnoreList };

// The three lists as config.json names them, in the order the file's keys are read.
struct GrindListInfo {
  GrindList list;
  const char* key;
  std::vector<std::string> GrindSettings::*entries;
};
inline constexpr GrindListInfo kGrindLists[] = {
    {GrindList::Whitelist, "Whitelist", &GrindSettings::whitelist},
    {GrindList::Blacklist, "Blacklist", &GrindSettings::blacklist},
    {GrindList::IgnoreList, "IgnoreList", &GrindSettings::ignore_list},
};
const char* GrindListKey(GrindList list);
inline const std::vector<std::string>& EntriesOf(const GrindSettings& settings, GrindList list) {
  return settings.*kGrindLists[static_cast<int>(list)].entries;
}
inline std::vector<std::string>& EntriesOf(GrindSettings& settings, GrindList list) {
  return settings.*kGrindLists[static_cast<int>(list)].entries;
}
inline const EntryIndex& IndexOf(const GrindSettings& settings, GrindList list) {
  return settings.indexes[static_cast<std::size_t>(list)];
}
// Builds the index of each list as it stands; where memory runs out, a list keeps none and is scanned.
void IndexLists(GrindSettings& settings) noexcept;

// What of an entry counts when it is matched: the host widens it as a C string,
// so it ends at its first NUL.
inline std::string_view CountedEntry(const std::string& entry) {
  return std::string_view(entry).substr(0, entry.find('\0'));
}

// Which of the rules decided, in the order the rules are tried.
enum class GrindRule { BlacklistMatch, WhitelistMatch, WhitelistMiss, IgnoreMatch, NoMatch };

// Each rule in words: the debug line's text after the item's path (none: the rule logs nothing; the ignore list's
// line ends in "true" or "false", whether the item stays grindable), and the reason the dry run gives.
struct GrindRuleInfo {
  GrindRule rule;
  GrindVerdict verdict;
  const char* debug_after_path;
  const char* reason;
};
// clang-format off
inline constexpr GrindRuleInfo kGrindRules[] = {
    {GrindRule::BlacklistMatch, GrindVerdict::ForcePrevent, " is in the blacklist. Preventing grinding.",   "a Blacklist entry matches: grinding is prevented"},
    {GrindRule::WhitelistMatch, GrindVerdict::Allow,        " is in the whitelist. Allowing grinding.",     "a Whitelist entry matches: grinding is allowed"},
    {GrindRule::WhitelistMiss,  GrindVerdict::Unchanged,    nullptr,                                         "no Whitelist entry matches while Whitelist has entries: the game's own setting stays"},
    {GrindRule::IgnoreMatch,    GrindVerdict::Unchanged,    " is in the ignore list. Grindable: ",          "an IgnoreList entry matches: the game's own setting stays"},
    {GrindRule::NoMatch,        GrindVerdict::Allow,        " is not in the ignore list. Allowing grinding.", "no entry matches while Whitelist is empty: grinding is allowed"},
};
// clang-format on
inline const GrindRuleInfo& RuleInfo(GrindRule rule) { return kGrindRules[static_cast<int>(rule)]; }

// What a debug line writes for each unit of the path of 128 or more.
inline constexpr char kNarrowedUnit = '?';
// Whether a path as a debug line shows it may stand for other paths than itself: it holds the mark of a narrowed
// unit (a path with a "?" of its own is taken for one too).
inline bool MayBeNarrowed(std::string_view line_path) {
  return line_path.find(kNarrowedUnit) != std::string_view::npos;
}

// What one of EvaluateGrindRules' debug lines says: the rule, the path as the line shows it (units of 128 or more
// as kNarrowedUnit), and for the ignore list whether the item stayed grindable.
struct DebugLineRead {
  GrindRule rule;
  std::string_view path;  // inside the message read
  std::optional<bool> grindable;
};
// The line's reading, when `message` is such a line.
std::optional<DebugLineRead> ReadDebugLine(std::string_view message);

// A verdict and what decided it: the rule, and the list and the place in it of
// the first entry that matched, none when no entry decided (nothing matched, or
// the whitelist has entries and none matched).
struct GrindDecision {
  GrindVerdict verdict = GrindVerdict::Allow;
  std::optional<GrindList> list;
  std::size_t index = 0;
  GrindRule rule = GrindRule::NoMatch;
};

// The rules over any way of finding the first entry of a list that matches:
// blacklist first, then the whitelist while it has entries, else the ignore
// list. `first_match(list)` is asked only for the lists the rules reach, in
// that order.
template <typename FirstMatch>
GrindDecision DecideWith(bool whitelist_has_entries, FirstMatch&& first_match) {
  // Each rule's verdict is the table's, so a log's rule reads back as the verdict it gave.
  const auto decided = [](GrindRule rule, std::optional<GrindList> list, std::size_t index) {
    return GrindDecision{RuleInfo(rule).verdict, list, index, rule};
  };
  if (const std::optional<std::size_t> i = first_match(GrindList::Blacklist)) {
    return decided(GrindRule::BlacklistMatch, GrindList::Blacklist, *i);
  }
  if (whitelist_has_entries) {
    if (const std::optional<std::size_t> i = first_match(GrindList::Whitelist)) {
      return decided(GrindRule::WhitelistMatch, GrindList::Whitelist, *i);
    }
    return decided(GrindRule::WhitelistMiss, std::nullopt, 0);
  }
  if (const std::optional<std::size_t> i = first_match(GrindList::IgnoreList)) {
    return decided(GrindRule::IgnoreMatch, GrindList::IgnoreList, *i);
  }
  return decided(GrindRule::NoMatch, std::nullopt, 0);
}

// The rules over `settings`, matched with EntryMatchesPath. Writes nothing and takes no lock.
GrindDecision Decide(const GrindSettings& settings, const FString& path);

// The one instance, read by every evaluation and refilled in place by the loader.
extern GrindSettings grind_settings;
// Keeps a reload from changing the lists under an evaluation: evaluations share
// it, the loader holds it alone, and only to put the lists in place.
extern SettingsLock grind_settings_mutex;

// True when `entry` (up to its first NUL) occurs in `path`, ASCII letters folded.
bool EntryMatchesPath(const std::string& entry, const FString& path);

// Decide over the process-wide settings, under their lock, with the debug lines.
// `read_force_prevent` is called at most once, only for the debug line of an
// ignore-list match.
GrindVerdict EvaluateGrindRules(const FString& path, const std::function<bool()>& read_force_prevent);
