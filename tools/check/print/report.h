// What qorvelle-check prints for one file: its report as text or as JSON, the verdicts streamed after it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "file/config_load.h"
#include "file/load_failure.h"
#include "findings/catalogue_findings.h"
#include "findings/findings.h"
#include "judge/matches.h"
#include "judge/verdict.h"
#include "print/render.h"

struct Report {
  explicit Report(const Loaded& of) : loaded(of) {}
  const Loaded& loaded;
  std::optional<ParsePlace> parse_place;
  std::vector<Finding> findings;
  CatalogueMatches catalogue;  // empty without known items
  std::vector<PartWordCatch> part_words;
  bool show_matches = false;
  bool show_report = false;
  std::size_t max_findings = 100;  // in the text; JSON has them all
  bool runs_no_qorvelle = false;   // the --server-dir folder runs none (no Qorvelle.dll, a refused PluginInfo.json)
  int status = 0;
};

// Prints a report and then each verdict as it comes, so that verdicts of a
// stream are out before the stream ends and none is kept.
class ReportPrinter {
 public:
  ReportPrinter(const Report& report, const std::vector<std::string>& items, bool as_json);
  void Head();
  void Item(const Verdict& verdict);
  void End();
  // The end after a failure under the verdicts (standard input that cannot be read): the JSON stays one document,
  // with the error and status 2.
  void Fail(const std::string& error);

 private:
  const Report& r_;
  const std::vector<std::string>& items_;
  bool json_;
  bool colour_;
  std::size_t items_printed_ = 0;
  void Close(int status, const std::string* error);
  std::string Paint(const char* code, const std::string& text) const;
  nlohmann::json HeadJson() const;
  nlohmann::json MatchesJson() const;
  nlohmann::json FindingsJson() const;
  nlohmann::json VerdictGroupsJson() const;
  void Text() const;
  void LoadText(std::ostream& out) const;
  void ListsText(std::ostream& out) const;
  void MatchesText(std::ostream& out) const;
  void FindingsText(std::ostream& out) const;
  void VerdictGroupsText(std::ostream& out) const;
};
