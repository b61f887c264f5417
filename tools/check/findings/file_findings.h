// Everything qorvelle-check says about one loaded file: its findings, the place of a parse error, its matches.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file/config_load.h"
#include "file/load_failure.h"
#include "findings/findings.h"
#include "judge/matches.h"

struct FileFindings {
  std::optional<ParsePlace> parse_place;
  std::vector<Finding> findings;
  CatalogueMatches catalogue;  // empty without known items
};

// From the plugin's one read of the file and the known items.
FileFindings FindingsOf(const Loaded& loaded, const std::vector<std::string>& items);

// Whether the findings make the exit status 1: an error or a warning, or, with `strict`, any.
bool FindingsCount(const std::vector<Finding>& findings, bool strict);
