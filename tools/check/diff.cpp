// Both files loaded with the plugin's loader, both judged over the known items, the verdicts compared.
#include "diff.h"

#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "config_load.h"
#include "grinding/grind_rules.h"
#include "matches.h"
#include "report.h"

using nlohmann::json;

int Diff(const std::string& old_file, const std::string& new_file, const std::vector<std::string>& items,
         bool as_json) {
  std::optional<ScratchServer> old_scratch;
  std::optional<ScratchServer> new_scratch;
  const Loaded before = Load("", old_file, old_scratch);
  const CatalogueMatches old_matches = MatchCatalogue(grind_settings, items);
  const Loaded after = Load("", new_file, new_scratch);
  const CatalogueMatches new_matches = MatchCatalogue(grind_settings, items);
  const bool failed = before.outcome == "failed" || after.outcome == "failed";
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < items.size() && !failed; ++i) {
    if (old_matches.verdicts[i].verdict != new_matches.verdicts[i].verdict) {
      changed.push_back(i);
    }
  }
  const int status = failed ? 2 : changed.empty() ? 0 : 1;
  if (as_json) {
    json report = {{"old", {{"config", before.shown}, {"outcome", before.outcome}}},
                   {"new", {{"config", after.shown}, {"outcome", after.outcome}}},
                   {"known_items", items.size()},
                   {"changes", json::array()},
                   {"status", status}};
    for (const std::string* error : {&before.error, &after.error}) {
      if (!error->empty()) {
        report[error == &before.error ? "old" : "new"]["error"] = *error;
      }
    }
    for (const std::size_t i : changed) {
      report["changes"].push_back({{"path", items[i]},
                                   {"old", VerdictJson(old_matches.verdicts[i])},
                                   {"new", VerdictJson(new_matches.verdicts[i])}});
    }
    std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return status;
  }
  std::cout << "old: " << before.shown << " (" << before.outcome << ")\n";
  std::cout << "new: " << after.shown << " (" << after.outcome << ")\n";
  for (const Loaded* loaded : {&before, &after}) {
    if (!loaded->error.empty()) {
      std::cout << "  " << loaded->shown << ": " << loaded->error << "\n";
    }
  }
  if (failed) {
    std::cout << "no comparison: the plugin would fail to load " << (before.outcome == "failed" ? "OLD" : "NEW")
              << "\n";
    return status;
  }
  std::cout << "changes: " << changed.size() << " of " << items.size() << " known items\n";
  for (const std::size_t i : changed) {
    const Verdict& o = old_matches.verdicts[i];
    const Verdict& n = new_matches.verdicts[i];
    std::cout << "  " << items[i] << "\n    " << o.verdict << " (" << DecidedBy(o) << ") -> " << n.verdict << " ("
              << DecidedBy(n) << ")\n";
  }
  return status;
}
