// The findings: what the plugin takes in silence from a config.json, from its document, bytes and lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "grinding/grind_rules.h"

struct Finding {
  std::string kind;  // stable, for scripts: "unknown-key", "no-match", ...
  std::string key;   // empty: the file as a whole
  std::optional<std::size_t> index;
  std::string message;
};

// A JSON string literal of `text`, invalid UTF-8 replaced, for messages.
std::string Quoted(const std::string& text);

// About the document's shape, from the document the plugin read and the file's bytes.
std::vector<Finding> DocumentFindings(const nlohmann::json& document, const std::string& bytes);

// About the entries, from the arrays of the document (positions are the file's).
void EntryFindings(const nlohmann::json& document, std::vector<Finding>& findings);

// The fewest single-letter edits between two texts, ASCII case ignored.
std::size_t EditDistance(const std::string& a, const std::string& b);
