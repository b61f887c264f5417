// The findings of qorvelle-check, each a sentence that says what the plugin will do with what it found.
#include "findings.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>

#include "entry_automaton.h"
#include "standin.h"

using nlohmann::json;

namespace {

const char* const kListKeys[] = {"Whitelist", "Blacklist", "IgnoreList"};

// "a number", "an object", "null", ... for a sentence.
std::string KindName(const json& value) {
  if (value.is_null()) {
    return "null";
  }
  const std::string name = value.is_number() ? "number" : value.type_name();
  return (name == "object" || name == "array" ? "an " : "a ") + name;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text a path would have to hold for an entry with these bytes to match it:
// each byte as the character of the same number.
std::string Garbled(const std::string& bytes) {
  std::u16string units;
  for (const char byte : bytes) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
  }
  return standin::ToUtf8(units);
}

}  // namespace

std::string Quoted(const std::string& text) { return json(text).dump(-1, ' ', false, json::error_handler_t::replace); }

// Everything the plugin takes in silence, from the document it read and the file's bytes.
std::vector<Finding> DocumentFindings(const json& document, const std::string& bytes) {
  std::vector<Finding> findings;
  if (!document.is_object()) {
    findings.push_back(
        {"", std::nullopt,
         "the top-level value is " + KindName(document) + ", not an object: nothing is read, all lists stay empty"});
  }

  // nlohmann's own parser, strictly this time: its callback sees each top-level
  // key, and a strict failure after a good load can only be trailing text.
  std::map<std::string, int> top_level_keys;
  const auto callback = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1) {
      ++top_level_keys[parsed.get<std::string>()];
    }
    return true;
  };
  // The library's reading of a text stops at a NUL byte, which no JSON text
  // holds, so what follows one is trailing text too.
  const std::size_t nul = bytes.find('\0');
  const bool after_nul = nul != std::string::npos && bytes.find_first_not_of('\0', nul) != std::string::npos;
  if (json::parse(bytes, callback, false).is_discarded() || after_nul) {
    findings.push_back({"", std::nullopt, "text follows the first JSON value: the plugin never reads it"});
  }
  for (const auto& [key, count] : top_level_keys) {
    if (count > 1 && document.is_object()) {
      findings.push_back({key, std::nullopt, "appears " + std::to_string(count) + " times: only the last one counts"});
    }
  }

  if (document.is_object()) {
    for (const auto& item : document.items()) {
      const std::string& key = item.key();
      // "$schema" points an editor at the file's JSON Schema; the plugin ignores it.
      if (key == "Debug" || key == "$schema" ||
          std::find(std::begin(kListKeys), std::end(kListKeys), key) != std::end(kListKeys)) {
        continue;
      }
      std::string known;
      for (const char* name : {"Debug", "Whitelist", "Blacklist", "IgnoreList"}) {
        std::string a = key;
        std::string b = name;
        std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
        std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return std::tolower(c); });
        if (a == b) {
          known = name;
        }
      }
      findings.push_back({key, std::nullopt,
                          known.empty() ? "unknown key: the plugin ignores it"
                                        : "differs from \"" + known + "\" only in case: the plugin ignores it"});
    }
    for (const char* key : kListKeys) {
      if (document.contains(key) && !document.at(key).is_array()) {
        findings.push_back(
            {key, std::nullopt,
             "is " + KindName(document.at(key)) + ", not an array: the plugin ignores it and " + key + " stays empty"});
      }
    }
  }
  return findings;
}

// Findings about the entries, from the lists as loaded and the arrays they came from.
void EntryFindings(const json& document, const GrindSettings& settings, std::vector<Finding>& findings) {
  if (!document.is_object()) {
    return;
  }
  const std::map<std::string, const std::vector<std::string>*> lists = {
      {"Whitelist", &settings.whitelist}, {"Blacklist", &settings.blacklist}, {"IgnoreList", &settings.ignore_list}};
  const std::map<std::string, std::string> every_item = {
      {"Whitelist", "every item no blacklist entry matches becomes grindable"},
      {"Blacklist", "every item is prevented from grinding"},
      {"IgnoreList", "every item no blacklist entry matches keeps the game's own setting"}};
  const EntryAutomaton blacklist(settings.blacklist);
  for (const char* key : kListKeys) {
    if (!document.contains(key) || !document.at(key).is_array()) {
      continue;
    }
    const json& array = document.at(key);
    std::map<std::string, std::size_t> first_seen;
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (!array[i].is_string()) {
        findings.push_back({key, i, "is " + KindName(array[i]) + ", not a string: skipped"});
        continue;
      }
      const std::string entry = array[i].get<std::string>();
      const std::string counted = entry.substr(0, entry.find('\0'));
      if (counted.empty()) {
        findings.push_back({key, i,
                            std::string(entry.empty() ? "is empty" : "begins with a NUL") +
                                ": it matches every item, so " + every_item.at(key)});
      } else if (counted.size() != entry.size()) {
        findings.push_back({key, i, "holds a NUL: only " + Quoted(counted) + " before it counts"});
      }
      const auto [seen, inserted] = first_seen.emplace(entry, i);
      if (!inserted) {
        findings.push_back({key, i, "repeats entry " + std::to_string(seen->second) + ": it changes nothing"});
      }
      if (std::any_of(counted.begin(), counted.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        findings.push_back(
            {key, i,
             "holds letters beyond ASCII: the host widens an entry one byte to one code unit, while an item's path "
             "holds each letter as one UTF-16 unit, so it never matches a path with these letters, only one that "
             "holds their bytes one by one (" +
                 Quoted(Garbled(counted)) + ")"});
      }
      if (!counted.empty() && (IsBlank(counted.front()) || IsBlank(counted.back()))) {
        findings.push_back({key, i,
                            "begins or ends with white space, which is part of the entry: it matches only paths "
                            "that hold that white space there too"});
      }
      if (std::string(key) != "Blacklist" && !counted.empty()) {
        if (const std::optional<std::size_t> b = blacklist.FirstEntryIn(standin::FromUtf8(counted))) {
          findings.push_back({key, i,
                              "contains Blacklist entry " + std::to_string(*b) + " " + Quoted(settings.blacklist[*b]) +
                                  ": every item it matches is blacklisted first, so it never takes effect"});
        }
      }
    }
  }
  if (!lists.at("Whitelist")->empty() && !lists.at("IgnoreList")->empty()) {
    findings.push_back({"IgnoreList", std::nullopt, "is unused while Whitelist has entries"});
  }
}
