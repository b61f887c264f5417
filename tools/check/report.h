// What qorvelle-check prints: one report as text or as JSON, and the pieces the diff prints too.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config_load.h"
#include "findings.h"
#include "matches.h"
#include "verdict.h"

struct Report {
  std::string config;
  std::string outcome;
  std::string error;
  std::vector<LogLine> load_lines;
  std::vector<Finding> findings;
  std::vector<Verdict> verdicts;
  CatalogueMatches catalogue;  // empty without known items
  bool show_matches = false;
  bool show_report = false;
  int status = 0;
};

// A verdict for --json.
nlohmann::json VerdictJson(const Verdict& v);
// What decided a verdict, in a few words.
std::string DecidedBy(const Verdict& v);

// The report against the known items it was made with (none: no catalogue).
void PrintJson(const Report& r, const std::vector<std::string>& items);
void PrintText(const Report& r, const std::vector<std::string>& items);
