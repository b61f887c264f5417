// The findings of one file, in the order they are shown: the load, the document, the entries, the known items.
#include "findings/file_findings.h"

#include <algorithm>
#include <optional>

#include "findings/catalogue_findings.h"
#include "findings/finding_lines.h"

// Everything the tool says about the file, from the plugin's one read of it.
FileFindings FindingsOf(const Loaded& loaded, const std::vector<std::string>& items) {
  FileFindings report;
  const SettingsLoad& load = loaded.load;
  std::optional<BlacklistedFirst> blacklisted_first;  // of the lists the document holds, once it is read
  if (load.outcome == LoadOutcome::Missing || load.outcome == LoadOutcome::Unreadable) {
    // The plugin's own line for it, as LogSettingsLoad wrote it.
    const std::string line = loaded.lines.empty() ? std::string() : loaded.lines.front().message;
    report.findings.push_back({"file-missing", "", std::nullopt,
                               AccessProblem(loaded) + ": the plugin logs " + Quoted(line) +
                                   " and allows grinding of every item it judges" +
                                   (loaded.hint.empty() ? "" : "; " + loaded.hint)});
  } else {
    // A parse that failed (bad JSON, a number too large) leaves no whole document; a failure after the
    // parse (Debug no boolean) leaves the one read.
    const bool parsed = load.document_whole;
    if (load.outcome == LoadOutcome::Failed) {
      report.parse_place = FailurePlace(load);
      report.findings.push_back(LoadFailureFinding(load));
      if (report.parse_place) {
        report.findings.back().line = report.parse_place->line;
      }
    }
    if (parsed) {
      const std::vector<Finding> found = DocumentFindings(load.document, load.bytes, load.text_after_value);
      report.findings.insert(report.findings.end(), found.begin(), found.end());
      if (load.document_whole && !load.bytes_whole && !load.text_after_value) {
        report.findings.push_back({"read-in-part", "", std::nullopt,
                                   "blanks follow the value for more than 16 MiB: the plugin never reads past the "
                                   "value, and this check stopped there too"});
      }
      // The lists as the document holds them, whether or not the load went on to take them.
      GrindSettings lists;
      FilePositions positions;
      ReadLists(load.document, lists, &positions);
      blacklisted_first.emplace(lists);
      EntryFindings(load.document, lists, positions, *blacklisted_first, report.findings);
    }
  }
  if (!items.empty()) {
    report.catalogue = MatchCatalogue(loaded.Judging(), items);
    CatalogueFindings(report.catalogue, items, report.findings);
    ShadowedEntries(report.catalogue, blacklisted_first ? *blacklisted_first : BlacklistedFirst(GrindSettings{}), items,
                    report.findings);
  }
  VerifyFixes(report.catalogue, items, report.findings);
  if (load.document_whole) {
    PlaceInFile(load.bytes, report.findings);
  }
  return report;
}

bool FindingsCount(const std::vector<Finding>& findings, bool strict) {
  return std::any_of(findings.begin(), findings.end(),
                     [&](const Finding& f) { return f.severity() != Severity::Note || strict; });
}
