// --fix: the file with every verified replacement applied, and nothing else of it changed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "findings/findings.h"

// Where one string element of a list stands in the file's bytes: from its opening quote to past its closing one.
struct ElementSpan {
  std::string list;
  std::size_t index;  // in the array, non-strings counted
  std::size_t begin;
  std::size_t end;
  bool is_string = true;
};

// Where one top-level key stands in the file's bytes: its literal, and the key as the JSON library decodes it.
struct KeySpan {
  std::string key;
  std::size_t begin;
  std::size_t end;
};

// The elements of the three lists as the plugin takes them (the last of a
// repeated key), found in the bytes of a file that parses; `is_string` tells
// the entries from the elements the plugin skips. Nothing when the bytes do not
// hold one JSON object.
std::vector<ElementSpan> ListElementSpans(const std::string& bytes);

// Every top-level key of a file that parses, in file order.
std::vector<KeySpan> TopLevelKeySpans(const std::string& bytes);

struct FixChange {
  std::string where;                 // "Blacklist[2]", or "key \"blacklist\"" for a key renamed
  std::string list;                  // the list, or the key's right name
  std::optional<std::size_t> index;  // the element's; none for a key
  std::string from;                  // the literal as written
  std::string to;                    // the replacement's literal
  std::string catches;               // what the replacement catches among the known items, said beside it
};

// `bytes` with the verified fix of each finding put in place of its element's
// literal, and each key in the wrong case renamed where the right one is
// absent and its value is of the right kind; every other byte as it was. An
// element is replaced only where its literal reads as the element the plugin's
// `document` holds there; a fix that cannot be placed goes to `unplaced`
// ("Blacklist[2]: why"), never dropped in silence.
std::string ApplyFixes(const std::string& bytes, const nlohmann::json& document, const std::vector<Finding>& findings,
                       std::vector<FixChange>& changes, std::vector<std::string>& unplaced);
