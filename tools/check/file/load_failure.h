// Why the plugin would fail to load a file: the place of a parse error, a hint at its usual cause, the effect.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "findings/findings.h"
#include "settings/settings_loader.h"

struct ParsePlace {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string text;   // that line of the file (a part of it, when long)
  std::string caret;  // blanks, then "^" under the column
  std::string hint;   // the usual cause, when one fits; may be empty
};

// UTF-8's byte-order mark, which the JSON library skips at a file's start.
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Whether the file holds nothing the parser reads: blanks only, after the byte-order mark the library skips.
bool HoldsNoText(const std::string& bytes);

// Where the parser stopped, in the file's bytes, for a parse error.
std::optional<ParsePlace> ParseErrorPlace(const LoadFailure& failure, const std::string& bytes);

// Where a failed load stopped: a parse error's place, or the number too large to read (the library's error for it
// gives none: the number is found where the parse stopped).
std::optional<ParsePlace> FailurePlace(const SettingsLoad& load);

// The finding that names what fails the load and what that does.
Finding LoadFailureFinding(const SettingsLoad& load);
