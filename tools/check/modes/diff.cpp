// Both files loaded with the plugin's loader, their entries and their verdicts over the known items compared.
#include "modes/diff.h"

#include <iostream>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "file/config_load.h"
#include "findings/file_findings.h"
#include "grinding/grind_rules.h"
#include "judge/matches.h"
#include "print/failed_load.h"
#include "print/render.h"

using nlohmann::json;

namespace {

struct EntryChange {
  GrindList list;
  std::size_t index;  // in the file it stands in
  std::string entry;
};

// Entries of `from` that `to` lacks, counted: a text twice in `from` and once in `to` is one removal.
std::vector<EntryChange> Missing(const CatalogueMatches& from, const CatalogueMatches& to) {
  std::map<std::pair<GrindList, std::string>, std::size_t> left;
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

// What the edit changes, before it is shown.
struct DiffResult {
  const Loaded& before;
  const Loaded& after;
  const CatalogueMatches& old_matches;
  const CatalogueMatches& new_matches;
  std::vector<Finding> new_findings;  // of NEW, which is what goes live
  std::vector<EntryChange> added;
  std::vector<EntryChange> removed;
  std::vector<std::size_t> changed;  // known items whose verdict changes (a failing NEW: on a reload)
  // A failing NEW at a server's start judges no item: every item OLD decided goes to the game's own setting.
  std::optional<std::size_t> changed_at_start;
  // How many items go from one verdict to another, by old verdict then new.
  std::map<std::pair<GrindVerdict, GrindVerdict>, std::size_t> by_kind;
  int status = 0;
};

void Fill(DiffResult& d, std::size_t item_count) {
  if (!d.before.Fails() && !d.after.Fails()) {
    d.added = Missing(d.new_matches, d.old_matches);
    d.removed = Missing(d.old_matches, d.new_matches);
  }
  for (std::size_t i = 0; i < item_count; ++i) {
    const GrindVerdict o = d.old_matches.verdicts[i].verdict;
    const GrindVerdict n = d.new_matches.verdicts[i].verdict;
    if (o != n) {
      d.changed.push_back(i);
      ++d.by_kind[{o, n}];
    }
  }
  if (d.after.Fails() && !d.before.Fails()) {
    d.changed_at_start = 0;
    for (std::size_t i = 0; i < item_count; ++i) {
      *d.changed_at_start += d.old_matches.verdicts[i].verdict != AtServerStart(d.new_matches.verdicts[i]) ? 1U : 0U;
    }
  }
  const bool failed = d.before.Fails() || d.after.Fails();
  const bool differs = !d.changed.empty() || !d.added.empty() || !d.removed.empty() ||
                       d.before.load.lists.debug != d.after.load.lists.debug;
  d.status = failed ? 2 : differs || FindingsCount(d.new_findings, false) ? 1 : 0;
}

json ChangesJson(const std::vector<EntryChange>& changes) {
  json out = json::array();
  for (const EntryChange& c : changes) {
    out.push_back({{"list", GrindListKey(c.list)}, {"index", c.index}, {"entry", c.entry}});
  }
  return out;
}

// What a side that fails to load means for the comparison.

// Entries are not compared with a side that fails: its lists are empty, whatever its file holds.
constexpr const char kNotComparedWords[] =
    "entries: not compared (a file that fails to load has no lists: whatever it holds, none of it takes effect)";

std::string FailingWords(bool old_side) {
  return std::string(kFailedAtStart) + (old_side ? " (a reload of NEW is not enough: restart the server)" : "") + "; " +
         kFailedOnReload;
}

json Side(const Loaded& loaded, bool old_side) {
  json side = {
      {"config", loaded.shown}, {"outcome", OutcomeName(loaded.load.outcome)}, {"debug", loaded.load.lists.debug}};
  if (loaded.Fails()) {
    side["error"] = loaded.load.failure.text;
    side["fails_to_load"] = FailingWords(old_side);
  }
  return side;
}

void PrintJson(const DiffResult& d, const std::vector<std::string>& items) {
  const bool compared = !d.before.Fails() && !d.after.Fails();
  json report = {
      {"old", Side(d.before, true)}, {"new", Side(d.after, false)},   {"entries_compared", compared},
      {"known_items", items.size()}, {"added", ChangesJson(d.added)}, {"removed", ChangesJson(d.removed)},
      {"summary", json::array()},    {"changes", json::array()},      {"new_findings", FindingsAsJson(d.new_findings)},
      {"status", d.status}};
  if (d.changed_at_start) {
    report["changed_at_start"] = *d.changed_at_start;
  }
  for (const auto& [kind, count] : d.by_kind) {
    report["summary"].push_back({{"old", VerdictName(kind.first)},
                                 {"new", VerdictName(kind.second)},
                                 {"old_words", VerdictWords(kind.first)},
                                 {"new_words", VerdictWords(kind.second)},
                                 {"count", count}});
  }
  for (const std::size_t i : d.changed) {
    report["changes"].push_back({{"path", items[i]},
                                 {"old", VerdictJson(d.old_matches.verdicts[i])},
                                 {"new", VerdictJson(d.new_matches.verdicts[i])}});
  }
  std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

std::string FailingSide(const Loaded& loaded, bool old_side) {
  return std::string(old_side ? "OLD" : "NEW") + " fails to load (" + loaded.load.failure.text +
         "): " + FailingWords(old_side) + "\n";
}

void PrintText(const DiffResult& d, const std::vector<std::string>& items) {
  std::string out = "old: " + d.before.shown + " (" + OutcomeName(d.before.load.outcome) + ")\nnew: " + d.after.shown +
                    " (" + OutcomeName(d.after.load.outcome) + ")\n";
  if (d.before.Fails()) {
    out += FailingSide(d.before, true);
  }
  if (d.after.Fails()) {
    out += FailingSide(d.after, false);
  }
  if (d.before.load.lists.debug != d.after.load.lists.debug) {
    out += std::string("Debug: ") + (d.before.load.lists.debug ? "true" : "false") + " -> " +
           (d.after.load.lists.debug ? "true" : "false") + "\n";
  }
  if (d.before.Fails() || d.after.Fails()) {
    out += std::string(kNotComparedWords) + "\n";
  } else {
    for (const auto& [title, changes] :
         {std::pair{"entries added", &d.added}, std::pair{"entries removed", &d.removed}}) {
      out += std::string(title) + ": " + std::to_string(changes->size()) + "\n";
      for (const EntryChange& c : *changes) {
        out += "  " + std::string(GrindListKey(c.list)) + "[" + std::to_string(c.index) + "] " + Quoted(c.entry) + "\n";
      }
    }
  }
  if (items.empty()) {
    out += "no known items (--no-items and no --items): only the entries are compared\n";
  } else {
    out += "changes: " + std::to_string(d.changed.size()) + " of " + std::to_string(items.size()) + " known items";
    if (d.changed_at_start) {
      out += " on a reload of NEW; at a server's start with NEW " + std::to_string(*d.changed_at_start) +
             " (every item OLD prevented or allowed goes to the game's own setting)";
    }
    out += "\n";
  }
  for (const auto& [kind, count] : d.by_kind) {
    out += "  " + std::to_string(count) + " " + VerdictWords(kind.first) + " -> " + VerdictWords(kind.second) + "\n";
  }
  for (const std::size_t i : d.changed) {
    const Verdict& o = d.old_matches.verdicts[i];
    const Verdict& n = d.new_matches.verdicts[i];
    out += "  " + items[i] + "\n    " + VerdictText(o) + " (" + DecidedBy(o) + ") -> " + VerdictText(n) + " (" +
           DecidedBy(n) + ")\n";
  }
  out += "findings in NEW: " + SeverityCounts(d.new_findings) + "\n";
  for (const Finding& f : d.new_findings) {
    out += "  " + FindingText(f, [](const char*, const std::string& text) { return text; }) + "\n";
  }
  std::cout << Printable(out);
}

}  // namespace

int Diff(const std::string& old_file, const std::string& new_file, const std::vector<std::string>& items,
         bool as_json) {
  const auto unusable = [as_json](const Loaded& loaded, const char* which) {
    const bool missing = loaded.load.outcome == LoadOutcome::Missing || loaded.load.outcome == LoadOutcome::Unreadable;
    if (missing) {
      const std::string problem = std::string("--diff ") + which + ": " + AccessProblem(loaded);
      std::cerr << "qorvelle-check: " << problem << "\n";
      if (as_json) {
        // A script reading standard output learns why there is no comparison.
        std::cout << json({{"error", problem}, {"status", 2}}).dump(2, ' ', false, json::error_handler_t::replace)
                  << "\n";
      }
    }
    return missing;
  };
  const Loaded before = Load("", old_file);
  if (unusable(before, "OLD")) {
    return 2;
  }
  const Loaded after = Load("", new_file);
  if (unusable(after, "NEW")) {
    return 2;
  }
  const CatalogueMatches old_matches = MatchCatalogue(before.Judging(), items);
  FileFindings found = FindingsOf(after, items);
  if (items.empty()) {
    // Without known items the findings match nothing, so NEW's entries are listed here.
    found.catalogue = MatchCatalogue(after.Judging(), items);
  }
  DiffResult d{before, after, old_matches, found.catalogue, std::move(found.findings), {}, {}, {}, {}, {}, 0};
  Fill(d, items.size());
  if (as_json) {
    PrintJson(d, items);
  } else {
    PrintText(d, items);
  }
  return d.status;
}
