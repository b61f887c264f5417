// The words and the JSON of a verdict and of findings, as the report, the diff and --find show them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "findings/findings.h"
#include "judge/verdict.h"

// A verdict for --json.
nlohmann::json VerdictJson(const Verdict& v);
// What decided a verdict, in a few words.
std::string DecidedBy(const Verdict& v);
// The verdict's name, or, for a file that fails to load, what a start and a reload do.
std::string VerdictText(const Verdict& v);

// The findings for --json.
nlohmann::json FindingsAsJson(const std::vector<Finding>& findings);
// "1 error, 2 warnings": the findings of each of `severities` that has any, in that order; empty for none.
std::string SeverityTally(const std::vector<Finding>& findings, std::initializer_list<Severity> severities);
// "3 (1 error, 2 warnings)".
std::string SeverityCounts(const std::vector<Finding>& findings);
// Where a finding is: "file", a key, or a list and its position.
std::string FindingWhere(const Finding& f);
// One finding's line: its severity (through `paint`), where it is, what it says.
std::string FindingText(const Finding& f, const std::function<std::string(const char*, const std::string&)>& paint);

// The JSON as every output writes it: indented by two, a byte that is not UTF-8 replaced rather than thrown on.
std::string JsonText(const nlohmann::json& value);
// Text as valid UTF-8: each byte that is not shown as \xHH.
std::string Printable(const std::string& text);
