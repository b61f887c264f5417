// The findings: what the plugin takes in silence from a config.json, from its document, bytes and lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "findings/finding_kinds.h"
#include "grinding/grind_rules.h"
#include "judge/blacklisted_first.h"
#include "judge/verdict.h"

// The severity of a kind of finding, from the one table of kinds; a kind that
// is not in it is a mistake of the tool's and throws.
Severity SeverityOf(const std::string& kind);
// "error", "warning", "note".
const char* SeverityName(Severity severity);

// What to do next that differs by where the finding is read: a shell names an
// option, the page its own controls. The JSON carries the code, the text the
// shell's words.
enum class Advice { None, ModItems, SeeMatches };  // kAdvice in findings.cpp follows this order
// "mod-items", "see-matches"; empty for none.
const char* AdviceCode(Advice advice);
// The words a shell user reads after the message, from " (" on; empty for none.
const char* AdviceInShell(Advice advice);

struct Finding {
  Finding(FindingKindName kind_, std::string key_, std::optional<std::size_t> index_, std::string message_,
          std::optional<std::string> fix_ = std::nullopt)
      : kind(kind_.text()), key(std::move(key_)), index(index_), message(std::move(message_)), fix(std::move(fix_)) {}

  std::string kind;  // stable, for scripts: "unknown-key", "no-match", ...
  std::string key;   // empty: the file as a whole
  std::optional<std::size_t> index;
  std::string message;
  // A replacement for the entry, proposed only once the known items show that
  // it catches what the entry was meant for (see VerifyFixes).
  std::optional<std::string> fix;
  std::string fix_catches;  // what the fix catches among the known items: "it catches 2 known items: A, B"
  Advice advice = Advice::None;
  std::optional<std::size_t> line;  // in the file, from 1, where the key or element stands

  Severity severity() const { return SeverityOf(kind); }
};

// The key the plugin reads ("Debug" or a list's) that `key` differs from only in ASCII case, if any.
std::optional<std::string> KnownKeyInOtherCase(const std::string& key);

// "a number", "an object", "null", ... for a sentence.
std::string KindName(const nlohmann::json& value);

// A JSON string literal of `text`, invalid UTF-8 replaced, for messages.
std::string Quoted(const std::string& text);

// About the document's shape, from the document the plugin read, the file's bytes, and whether the loader saw text
// after the value (SettingsLoad::text_after_value; none when it did not look so far).
std::vector<Finding> DocumentFindings(const nlohmann::json& document, const std::string& bytes,
                                      std::optional<bool> text_after_value);

// What a Whitelist or IgnoreList entry does whose every item the Blacklist catches first: the end of a sentence.
const char* WhatAShadowedEntryDoes(GrindList list);

// About the entries, from the arrays of the document and the lists read from it (positions are the file's).
void EntryFindings(const nlohmann::json& document, const GrindSettings& lists, const FilePositions& positions,
                   const BlacklistedFirst& blacklisted_first, std::vector<Finding>& findings);

// The fewest single-letter edits between two texts, ASCII case ignored.
std::size_t EditDistance(const std::string& a, const std::string& b);
