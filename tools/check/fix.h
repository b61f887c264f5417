// --fix: the file with every verified replacement applied, and nothing else of it changed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "findings.h"

// Where one string element of a list stands in the file's bytes: from its opening quote to past its closing one.
struct ElementSpan {
  std::string list;
  std::size_t index;  // in the array, non-strings counted
  std::size_t begin;
  std::size_t end;
};

// The string elements of the three lists as the plugin takes them (the last of a
// repeated key), found in the bytes of a file that parses. Nothing when the
// bytes do not hold one JSON object.
std::vector<ElementSpan> ListElementSpans(const std::string& bytes);

struct FixChange {
  std::string list;
  std::size_t index;
  std::string from;  // the entry as written (its JSON literal)
  std::string to;    // the replacement's JSON literal
};

// `bytes` with the verified fix of each finding put in place of its element's
// literal; every other byte as it was. An element is replaced only where its
// literal reads as the element the plugin's `document` holds there.
std::string ApplyFixes(const std::string& bytes, const nlohmann::json& document, const std::vector<Finding>& findings,
                       std::vector<FixChange>& changes);
