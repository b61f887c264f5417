// The findings of qorvelle-check, each a sentence that says what the plugin will do with what it found.
#include "findings/findings.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
#include <stdexcept>

#include "findings/redundant_entries.h"
#include "grinding/grind_rules.h"
#include "host_strings.h"
#include "host_text.h"
#include "judge/blacklisted_first.h"
#include "judge/catalogue.h"
#include "judge/fold.h"
#include "judge/host_form.h"
#include "judge/verdict.h"
#include "settings/settings_loader.h"
#include "tool_host.h"

using nlohmann::json;

std::optional<std::string> KnownKeyInOtherCase(const std::string& key) {
  for (const SettingsKey& settings_key : kSettingsKeys) {
    const std::string_view known = settings_key.key;
    if (key != known && key.size() == known.size() &&
        std::equal(key.begin(), key.end(), known.begin(),
                   [](char a, char b) { return FoldAscii(a) == FoldAscii(b); })) {
      return std::string(known);
    }
  }
  return std::nullopt;
}

std::string KindName(const json& value) {
  if (value.is_null()) {
    return "null";
  }
  const std::string name = value.is_number() ? "number" : value.type_name();
  return (name == "object" || name == "array" ? "an " : "a ") + name;
}

namespace {

// Counts the keys of the top-level object as the library reads them, and builds no document.
struct TopLevelKeyCounts : nlohmann::json_sax<json> {
  std::map<std::string, int> counts;
  int depth = 0;

  bool Enter(int by) {
    depth += by;
    return true;
  }

  bool key(string_t& key) override {
    if (depth == 1) {
      ++counts[key];
    }
    return true;
  }
  bool start_object(std::size_t /*elements*/) override { return Enter(1); }
  bool end_object() override { return Enter(-1); }
  bool start_array(std::size_t /*elements*/) override { return Enter(1); }
  bool end_array() override { return Enter(-1); }
  bool null() override { return true; }
  bool boolean(bool /*value*/) override { return true; }
  bool number_integer(number_integer_t /*value*/) override { return true; }
  bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
  bool string(string_t& /*value*/) override { return true; }
  bool binary(binary_t& /*value*/) override { return true; }
  // Text after the value, or a file that does not parse: the keys read before it are what the plugin read too.
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    return false;
  }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text a path would have to hold for an entry with these bytes to match it:
// each byte as the character of the same number.
std::string Garbled(const std::string& bytes) {
  std::u16string units;
  for (const char byte : bytes) {
    units.push_back(hostkit::WidenedUnit(byte));
  }
  return hostkit::ToUtf8(units);
}

void AddKeyFindings(const json& document, std::vector<Finding>& findings) {
  for (const auto& item : document.items()) {
    const std::string& key = item.key();
    // "$schema" points an editor at the file's JSON Schema; the plugin ignores it.
    if (key == "$schema" || SettingsKeyNamed(key) != nullptr) {
      continue;
    }
    const std::optional<std::string> same_letters = KnownKeyInOtherCase(key);
    std::string close;
    for (const SettingsKey& settings_key : kSettingsKeys) {
      if (close.empty() && !same_letters && EditDistance(key, settings_key.key) <= 2) {
        close = settings_key.key;
      }
    }
    if (key.rfind('_', 0) == 0) {
      // Administrators comment JSON this way: {"_comment": "..."}.
      findings.push_back({"comment-key", key, std::nullopt, "begins with \"_\": the plugin ignores it, as a comment"});
    } else if (same_letters) {
      findings.push_back({"key-case", key, std::nullopt,
                          "differs from \"" + *same_letters + "\" only in case: the plugin ignores it"});
    } else {
      findings.push_back(
          {"unknown-key", key, std::nullopt,
           "unknown key: the plugin ignores it" + (close.empty() ? std::string() : "; did you mean " + close + "?")});
    }
  }
}

}  // namespace

namespace {

struct AdviceWords {
  const char* code;
  const char* in_shell;
};
// In the order of Advice.
constexpr AdviceWords kAdvice[] = {
    {"", ""},
    {"mod-items", " (for mod items not in the catalogue, pass them with --items)"},
    {"see-matches", " (--matches, --report)"},
};

}  // namespace

const char* AdviceCode(Advice advice) { return kAdvice[static_cast<int>(advice)].code; }

const char* AdviceInShell(Advice advice) { return kAdvice[static_cast<int>(advice)].in_shell; }

Severity SeverityOf(const std::string& kind) {
  for (const FindingKindInfo& k : kFindingKinds) {
    if (kind == k.kind) {
      return k.severity;
    }
  }
  throw std::logic_error("a finding of no known kind: " + kind);
}

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: break;
  }
  return "note";
}

std::string Quoted(const std::string& text) { return json(text).dump(-1, ' ', false, json::error_handler_t::replace); }

std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) {
    row[j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (FoldAscii(a[i - 1]) == FoldAscii(b[j - 1]) ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Everything the plugin takes in silence, from the document it read and the file's bytes.
std::vector<Finding> DocumentFindings(const json& document, const std::string& bytes,
                                      std::optional<bool> text_after_value) {
  std::vector<Finding> findings;
  if (!document.is_object()) {
    findings.push_back(
        {"not-object", "", std::nullopt,
         "the top-level value is " + KindName(document) + ", not an object: nothing is read, all lists stay empty"});
  }

  // nlohmann's own reading again, for each top-level key (the document keeps only the last of a repeated one).
  TopLevelKeyCounts keys;
  json::sax_parse(bytes, &keys);
  const std::map<std::string, int>& top_level_keys = keys.counts;
  // What the loader saw past the value, which is what the plugin never reads.
  if (text_after_value.value_or(false)) {
    findings.push_back(
        {"trailing-text", "", std::nullopt, "text follows the first JSON value: the plugin never reads it"});
  }
  for (const auto& [key, count] : top_level_keys) {
    if (count > 1 && document.is_object()) {
      findings.push_back(
          {"repeated-key", key, std::nullopt, "appears " + std::to_string(count) + " times: only the last one counts"});
    }
  }

  if (document.is_object()) {
    if (document.contains(kDebugKey) && document.at(kDebugKey).is_boolean() && document.at(kDebugKey).get<bool>()) {
      GrindSettings lists;
      ReadLists(document, lists);
      const bool whitelist = !lists.whitelist.empty();
      findings.push_back(
          {"debug-on", kDebugKey, std::nullopt,
           whitelist ? "is true: every item an entry matches writes a log line (with Whitelist entries, an item none "
                       "matches writes none); turn it off on a live server"
                     : "is true: every item the plugin judges writes a log line; turn it off on a live server"});
    }
    AddKeyFindings(document, findings);
    for (const GrindListInfo& list : kGrindLists) {
      if (document.contains(list.key) && !document.at(list.key).is_array()) {
        findings.push_back({"not-array", list.key, std::nullopt,
                            "is " + KindName(document.at(list.key)) + ", not an array: the plugin ignores it and " +
                                list.key + " stays empty"});
      }
    }
  }
  return findings;
}

namespace {

// One string element of a list, as the checks below see it.
struct EntryAt {
  GrindList list;
  const char* key;
  std::size_t index;                               // in the file's array
  const std::string& entry;                        // as written
  std::string counted;                             // what the host matches: up to the first NUL
  std::map<std::string, std::size_t>& first_seen;  // of each text in this list so far
  bool whitelist_empty;                            // the rules' order: the IgnoreList counts only then
};

// What an entry that matches every item does in each list, in the rules' order.
const char* EveryItem(GrindList list, bool whitelist_empty) {
  switch (list) {
    case GrindList::Whitelist: return "every item no blacklist entry matches becomes grindable";
    case GrindList::Blacklist: return "every item is prevented from grinding";
    case GrindList::IgnoreList: break;
  }
  return whitelist_empty ? "every item no blacklist entry matches keeps the game's own setting"
                         : "it would leave every item no blacklist entry matches to the game, but the IgnoreList is "
                           "unused while Whitelist has entries: it changes nothing now";
}

void CheckEmptyOrNul(const EntryAt& e, std::vector<Finding>& findings) {
  if (e.counted.empty()) {
    findings.push_back({"matches-everything", e.key, e.index,
                        std::string(e.entry.empty() ? "is empty" : "begins with a NUL") +
                            ": it matches every item, so " + EveryItem(e.list, e.whitelist_empty)});
  } else if (e.counted.size() != e.entry.size()) {
    findings.push_back({"holds-nul", e.key, e.index, "holds a NUL: only " + Quoted(e.counted) + " before it counts"});
  }
}

void CheckRepeated(const EntryAt& e, std::vector<Finding>& findings) {
  const auto [seen, inserted] = e.first_seen.emplace(e.entry, e.index);
  if (!inserted) {
    findings.push_back(
        {"repeated-entry", e.key, e.index,
         "repeats " + std::string(e.key) + "[" + std::to_string(seen->second) + "]: it changes nothing"});
  }
}

void CheckNonAscii(const EntryAt& e, std::vector<Finding>& findings) {
  if (std::any_of(e.counted.begin(), e.counted.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    findings.push_back(
        {"non-ascii", e.key, e.index,
         "holds a letter outside plain A to Z (such as \u00e9 or \u00fc): the plugin reads each such letter in an "
         "entry as two or three other characters, while an item's path holds the letter itself, so this entry "
         "never matches a path with that letter; keep only the plain letters before or after it (as written it "
         "would match only the text " +
             Quoted(Garbled(e.counted)) + ")"});
  }
}

void CheckWhiteSpace(const EntryAt& e, std::vector<Finding>& findings) {
  if (!e.counted.empty() && (IsBlank(e.counted.front()) || IsBlank(e.counted.back()))) {
    findings.push_back({"white-space", e.key, e.index,
                        "begins or ends with white space, which is part of the entry: it matches only paths "
                        "that hold that white space there too"});
  }
}

// Whether the plugin's matcher finds `entry` in the host's form of the path it names.
bool MatchesItsOwnPath(const std::string& entry, const std::string& host_path) {
  return EntryMatchesPath(entry, ToolHostString(hostkit::FromUtf8(host_path)));
}

void CheckPathForm(const EntryAt& e, std::vector<Finding>& findings) {
  const ItemText item = ToHostForm(e.counted);
  // The class name, anchored at the path's end, is what an entry for one item keeps.
  const std::optional<std::string> by_name =
      item.recognised ? std::optional<std::string>(ClassName(item.path) + "'") : std::nullopt;
  const bool quoted = e.counted.size() >= 2 && e.counted.front() == '"' && e.counted.back() == '"';
  if (item.spawn_code) {
    findings.push_back({"spawn-code", e.key, e.index,
                        "is a whole spawn command: the plugin matches the entry's text as it is, and no item's path "
                        "holds it",
                        by_name});
  } else if (quoted && item.recognised) {
    findings.push_back({"quoted", e.key, e.index,
                        "is inside double quotes, which are part of the entry: no item's path holds them, so it "
                        "never matches",
                        by_name});
  } else if (const std::optional<std::string> fixed = WithoutClassSuffix(e.counted)) {
    findings.push_back({"class-suffix", e.key, e.index,
                        "holds \"_C\" where a class path ends, but the host cuts that \"_C\" from every path it "
                        "hands the plugin (Blueprint'/Game/.../Name.Name'): it never matches there",
                        item.recognised ? by_name : fixed});
  } else if (item.recognised && item.path != e.counted && e.counted.find('.') != std::string::npos &&
             !ClassName(item.path).empty()) {
    // A whole path names a class after its last "."; "/Name." is a piece of a path, anchored, and means it.
    if (MatchesItsOwnPath(e.counted, item.path)) {
      findings.push_back({"whole-path", e.key, e.index,
                          "is a whole item path: it matches that one item only (and paths that hold all of it); to "
                          "catch the item by its class name, keep only the class name, anchored at the end",
                          by_name});
    } else {
      findings.push_back({"path-form", e.key, e.index,
                          "is an item path in a form the host never hands the plugin (it hands "
                          "Blueprint'/Game/.../Name.Name'): it never matches",
                          by_name});
    }
  }
}

// The checks every string element goes through, in the order their findings are listed.
constexpr void (*kEntryChecks[])(const EntryAt&, std::vector<Finding>&) = {
    CheckEmptyOrNul, CheckRepeated, CheckNonAscii, CheckWhiteSpace, CheckPathForm};

}  // namespace

const char* WhatAShadowedEntryDoes(GrindList list) {
  // A Whitelist entry counts by being there: while the Whitelist holds any, every item no entry matches keeps the
  // game's own setting and the IgnoreList is unused.
  return list == GrindList::Whitelist
             ? "it never allows an item; but as a Whitelist entry it leaves every item no entry matches to the game, "
               "and the IgnoreList unused"
             : "it never takes effect";
}

// Findings about the entries, from the arrays they came from.
void EntryFindings(const json& document, const GrindSettings& lists, const FilePositions& positions,
                   const BlacklistedFirst& blacklisted_first, std::vector<Finding>& findings) {
  if (!document.is_object()) {
    return;
  }
  for (const GrindListInfo& list : kGrindLists) {
    if (!document.contains(list.key) || !document.at(list.key).is_array()) {
      continue;
    }
    const json& array = document.at(list.key);
    std::map<std::string, std::size_t> first_seen;
    std::size_t k = 0;  // the element's place among the list's strings
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (!array[i].is_string()) {
        findings.push_back({"not-string", list.key, i, "is " + KindName(array[i]) + ", not a string: skipped"});
        continue;
      }
      const std::string& entry = array[i].get_ref<const std::string&>();
      const std::size_t in_list = k++;
      const EntryAt at{
          list.list, list.key, i, entry, std::string(CountedEntry(entry)), first_seen, lists.whitelist.empty()};
      for (const auto check : kEntryChecks) {
        check(at, findings);
      }
      if (list.list != GrindList::Blacklist) {
        if (const std::optional<std::size_t> b = blacklisted_first.Of(list.list, in_list)) {
          findings.push_back({"blacklisted-first", list.key, i,
                              "contains Blacklist[" + std::to_string(positions.Of(GrindList::Blacklist, *b)) + "] " +
                                  Quoted(lists.blacklist[*b]) + ": every item it matches is blacklisted first, so " +
                                  WhatAShadowedEntryDoes(list.list)});
        }
      }
    }
  }
  AddRedundantEntries(lists, positions, findings);
  if (!lists.whitelist.empty() && !lists.ignore_list.empty()) {
    findings.push_back({"ignore-list-unused", GrindListKey(GrindList::IgnoreList), std::nullopt,
                        "is unused while Whitelist has entries"});
  }
}
