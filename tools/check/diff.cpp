// Both files loaded with the plugin's loader, their entries and their verdicts over the known items compared.
#include "diff.h"

#include <iostream>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "config_load.h"
#include "grinding/grind_rules.h"
#include "matches.h"
#include "report.h"

using nlohmann::json;

namespace {

struct EntryChange {
  std::string list;
  std::size_t index;  // in the file it stands in
  std::string entry;
};

// Entries of `from` that `to` lacks, counted: a text twice in `from` and once in `to` is one removal.
std::vector<EntryChange> Missing(const CatalogueMatches& from, const CatalogueMatches& to) {
  std::map<std::pair<std::string, std::string>, std::size_t> left;
  for (const EntryMatches& e : to.entries) {
    ++left[{e.list, e.entry}];
  }
  std::vector<EntryChange> missing;
  for (const EntryMatches& e : from.entries) {
    std::size_t& count = left[{e.list, e.entry}];
    if (count > 0) {
      --count;
    } else {
      missing.push_back({e.list, e.index, e.entry});
    }
  }
  return missing;
}

json ChangesJson(const std::vector<EntryChange>& changes) {
  json out = json::array();
  for (const EntryChange& c : changes) {
    out.push_back({{"list", c.list}, {"index", c.index}, {"entry", c.entry}});
  }
  return out;
}

}  // namespace

int Diff(const std::string& old_file, const std::string& new_file, const std::vector<std::string>& items,
         bool as_json) {
  std::optional<ScratchServer> old_scratch;
  std::optional<ScratchServer> new_scratch;
  const auto unusable = [](const Loaded& loaded, const char* which) {
    if (loaded.access_problem) {
      std::cerr << "qorvelle-check: --diff " << which << ": " << *loaded.access_problem << "\n";
    }
    return loaded.access_problem.has_value();
  };
  const Loaded before = Load("", old_file, old_scratch);
  if (unusable(before, "OLD")) {
    return 2;
  }
  const CatalogueMatches old_matches = MatchCatalogue(grind_settings, items, before.positions);
  const Loaded after = Load("", new_file, new_scratch);
  if (unusable(after, "NEW")) {
    return 2;
  }
  const CatalogueMatches new_matches = MatchCatalogue(grind_settings, items, after.positions);
  const bool failed = before.outcome == "failed" || after.outcome == "failed";
  const std::vector<EntryChange> added = Missing(new_matches, old_matches);
  const std::vector<EntryChange> removed = Missing(old_matches, new_matches);
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < items.size() && !failed; ++i) {
    if (old_matches.verdicts[i].verdict != new_matches.verdicts[i].verdict) {
      changed.push_back(i);
    }
  }
  const int status = failed ? 2 : changed.empty() && added.empty() && removed.empty() ? 0 : 1;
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
    if (!failed) {
      report["added"] = ChangesJson(added);
      report["removed"] = ChangesJson(removed);
    }
    for (const std::size_t i : changed) {
      report["changes"].push_back({{"path", items[i]},
                                   {"old", VerdictJson(old_matches.verdicts[i])},
                                   {"new", VerdictJson(new_matches.verdicts[i])}});
    }
    std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return status;
  }
  std::string out =
      "old: " + before.shown + " (" + before.outcome + ")\nnew: " + after.shown + " (" + after.outcome + ")\n";
  for (const Loaded* loaded : {&before, &after}) {
    if (!loaded->error.empty()) {
      out += "  " + loaded->shown + ": " + loaded->error + "\n";
    }
  }
  if (failed) {
    out += std::string("no comparison: the plugin would fail to load ") + (before.outcome == "failed" ? "OLD" : "NEW") +
           "\n";
    std::cout << Printable(out);
    return status;
  }
  for (const auto& [title, changes] : {std::pair{"entries added", &added}, std::pair{"entries removed", &removed}}) {
    out += std::string(title) + ": " + std::to_string(changes->size()) + "\n";
    for (const EntryChange& c : *changes) {
      out += "  " + c.list + "[" + std::to_string(c.index) + "] " + Quoted(c.entry) + "\n";
    }
  }
  if (items.empty()) {
    out += "no known items (--no-items and no --items): only the entries are compared\n";
  } else {
    out += "changes: " + std::to_string(changed.size()) + " of " + std::to_string(items.size()) + " known items\n";
  }
  for (const std::size_t i : changed) {
    const Verdict& o = old_matches.verdicts[i];
    const Verdict& n = new_matches.verdicts[i];
    out += "  " + items[i] + "\n    " + o.verdict + " (" + DecidedBy(o) + ") -> " + n.verdict + " (" + DecidedBy(n) +
           ")\n";
  }
  std::cout << Printable(out);
  return status;
}
