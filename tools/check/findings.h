// The findings: what the plugin takes in silence from a config.json, from its document, bytes and lists.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "grinding/grind_rules.h"

struct Finding {
  std::string key;  // empty: the file as a whole
  std::optional<std::size_t> index;
  std::string message;
};

// A JSON string literal of `text`, invalid UTF-8 replaced, for messages.
std::string Quoted(const std::string& text);

// About the document's shape, from the document the plugin read and the file's bytes.
std::vector<Finding> DocumentFindings(const nlohmann::json& document, const std::string& bytes);

// About the entries, from the lists as loaded and the arrays they came from.
void EntryFindings(const nlohmann::json& document, const GrindSettings& settings, std::vector<Finding>& findings);
