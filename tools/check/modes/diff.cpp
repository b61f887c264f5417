// Both files loaded with the plugin's loader, their entries and their verdicts over the known items compared.
#include "modes/diff.h"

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

// Entries of `from` that `to` lacks, counted: a text twice in `from` and once in `to` is one removal.
std::vector<EntryChange> Missing(const CatalogueMatches& from, const CatalogueMatches& to) {
  // Keyed by list and text together, so an entry moved from the Whitelist to the Blacklist counts
  // as one removed and one added.
  std::map<std::pair<GrindList, std::string>, std::size_t> left;
  for (const EntryMatches& e : to.entries) {
    ++left[{e.list, e.entry}];
  }
  std::vector<EntryChange> missing;
  for (const EntryMatches& e : from.entries) {
    // A text `to` lacks gets a fresh count of 0 here and so is missing. With a text twice in
    // `from` and once in `to`, the first occurrence uses up the count and the second is reported,
    // under its own index.
    std::size_t& count = left[{e.list, e.entry}];
    if (count > 0) {
      --count;
    } else {
      missing.push_back({e.list, e.index, e.entry});
    }
  }
  return missing;
}

// The entries each side adds or removes, the items whose verdict changes and the status, from both loads.
void Fill(DiffAnswer& d, const Loaded& before, const Loaded& after, const CatalogueMatches& old_matches,
          const CatalogueMatches& new_matches) {
  // A failing side has empty lists, so comparing would report all of the other side's entries as
  // added or removed. The verdicts below are still compared, as they hold for a failed load too.
  if (!before.Fails() && !after.Fails()) {
    d.added = Missing(new_matches, old_matches);
    d.removed = Missing(old_matches, new_matches);
  }
  // Both catalogues must come from the same known items in the same order: position i is then the
  // same item on both sides.
  for (std::size_t i = 0; i < d.known_items; ++i) {
    const Verdict& o = old_matches.verdicts[i];
    const Verdict& n = new_matches.verdicts[i];
    // Only the verdict counts: an item that a different entry now decides, with the same result,
    // is no change.
    if (o.verdict != n.verdict) {
      d.changed.emplace_back(o, n);
      ++d.by_kind[{o.verdict, n.verdict}];
    }
  }
  // A failed NEW acts differently on a reload and at a server's start, so the second count is made
  // as well. When OLD fails too, or NEW loads, the field stays unset and both outputs leave it
  // out.
  if (after.Fails() && !before.Fails()) {
    d.changed_at_start = 0;
    for (std::size_t i = 0; i < d.known_items; ++i) {
      *d.changed_at_start += old_matches.verdicts[i].verdict != AtServerStart(new_matches.verdicts[i]) ? 1U : 0U;
    }
  }
  const bool failed = before.Fails() || after.Fails();
  const bool differs =
      !d.changed.empty() || !d.added.empty() || !d.removed.empty() || before.load.lists.debug != after.load.lists.debug;
  // A failure on either side gives 2 even when nothing differs. Otherwise 1 stands for a
  // difference, a changed Debug alone included, or for findings in NEW that count without
  // --strict; 0 means neither.
  d.status = failed ? 2 : differs || FindingsCount(d.new_findings, false) ? 1 : 0;
}

DiffSide SideOf(const Loaded& loaded) {
  return {loaded.shown, loaded.load.outcome, loaded.load.lists.debug, loaded.Fails() ? loaded.load.failure.text : ""};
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

// The remark about restarting belongs to OLD alone: a server that started with a failing file is
// not put right by reloading NEW.
std::string FailingWords(bool old_side) {
  return std::string(kFailedAtStart) + (old_side ? " (a reload of NEW is not enough: restart the server)" : "") + "; " +
         kFailedOnReload;
}

json Side(const DiffSide& loaded, bool old_side) {
  json side = {{"config", loaded.shown}, {"outcome", OutcomeName(loaded.outcome)}, {"debug", loaded.debug}};
  if (loaded.Fails()) {
    side["error"] = loaded.failure;
    side["fails_to_load"] = FailingWords(old_side);
  }
  return side;
}

}  // namespace

// The same answer as TextOf gives, as data. entries_compared tells empty "added" and "removed"
// lists that mean no difference from those left empty because a side failed.
json JsonOf(const DiffAnswer& d) {
  const bool compared = !d.before.Fails() && !d.after.Fails();
  json report = {{"old", Side(d.before, true)},
                 {"new", Side(d.after, false)},
                 {"entries_compared", compared},
                 {"known_items", d.known_items},
                 {"added", ChangesJson(d.added)},
                 {"removed", ChangesJson(d.removed)},
                 {"summary", json::array()},
                 {"changes", json::array()},
                 {"new_findings", FindingsAsJson(d.new_findings)},
                 {"status", d.status}};
  if (d.changed_at_start) {
    report["changed_at_start"] = *d.changed_at_start;
  }
  // One row for each pair of old and new verdict that occurs; the counts add up to the length of
  // "changes".
  for (const auto& [kind, count] : d.by_kind) {
    report["summary"].push_back({{"old", VerdictName(kind.first)},
                                 {"new", VerdictName(kind.second)},
                                 {"old_words", VerdictWords(kind.first)},
                                 {"new_words", VerdictWords(kind.second)},
                                 {"count", count}});
  }
  for (const auto& [o, n] : d.changed) {
    report["changes"].push_back({{"path", o.path}, {"old", VerdictJson(o)}, {"new", VerdictJson(n)}});
  }
  return report;
}

namespace {

std::string FailingSide(const DiffSide& loaded, bool old_side) {
  return std::string(old_side ? "OLD" : "NEW") + " fails to load (" + loaded.failure + "): " + FailingWords(old_side) +
         "\n";
}

}  // namespace

std::string TextOf(const DiffAnswer& d) {
  std::string out = "old: " + d.before.shown + " (" + OutcomeName(d.before.outcome) + ")\nnew: " + d.after.shown +
                    " (" + OutcomeName(d.after.outcome) + ")\n";
  if (d.before.Fails()) {
    out += FailingSide(d.before, true);
  }
  if (d.after.Fails()) {
    out += FailingSide(d.after, false);
  }
  if (d.before.debug != d.after.debug) {
    out += std::string("Debug: ") + (d.before.debug ? "true" : "false") + " -> " + (d.after.debug ? "true" : "false") +
           "\n";
  }
  if (d.before.Fails() || d.after.Fails()) {
    out += std::string(kNotComparedWords) + "\n";
  } else {
    // The pairs hold pointers, so the two lists are not copied into the loop's initializer.
    for (const auto& [title, changes] :
         {std::pair{"entries added", &d.added}, std::pair{"entries removed", &d.removed}}) {
      out += std::string(title) + ": " + std::to_string(changes->size()) + "\n";
      for (const EntryChange& c : *changes) {
        out += "  " + std::string(GrindListKey(c.list)) + "[" + std::to_string(c.index) + "] " + Quoted(c.entry) + "\n";
      }
    }
  }
  if (d.known_items == 0) {
    out += "no known items (--no-items and no --items): only the entries are compared\n";
  } else {
    // This count is the one for a reload; the count for a server's start joins it only when Fill
    // made one. The two can differ for the same files.
    out += "changes: " + std::to_string(d.changed.size()) + " of " + std::to_string(d.known_items) + " known items";
    if (d.changed_at_start) {
      out += " on a reload of NEW; at a server's start with NEW " + std::to_string(*d.changed_at_start) +
             " (every item OLD prevented or allowed goes to the game's own setting)";
    }
    out += "\n";
  }
  for (const auto& [kind, count] : d.by_kind) {
    out += "  " + std::to_string(count) + " " + VerdictWords(kind.first) + " -> " + VerdictWords(kind.second) + "\n";
  }
  for (const auto& [o, n] : d.changed) {
    out += "  " + o.path + "\n    " + VerdictText(o) + " (" + DecidedBy(o) + ") -> " + VerdictText(n) + " (" +
           DecidedBy(n) + ")\n";
  }
  out += "findings in NEW: " + SeverityCounts(d.new_findings) + "\n";
  for (const Finding& f : d.new_findings) {
    // The callback hands the text back as it came, so the finding is printed plain.
    out += "  " + FindingText(f, [](const char*, const std::string& text) { return text; }) + "\n";
  }
  return out;
}

// A missing or unreadable file ends the comparison with a problem and status 2, before anything is
// matched. A file that can be read but fails to load goes on, since what it does to the items is
// part of the answer.
DiffAnswer DiffFiles(const std::string& old_file, const std::string& new_file, const std::vector<std::string>& items) {
  DiffAnswer d;
  const auto unusable = [&d](const Loaded& loaded, const char* which) {
    const bool missing = loaded.load.outcome == LoadOutcome::Missing || loaded.load.outcome == LoadOutcome::Unreadable;
    if (missing) {
      d.problem = {"", std::string("--diff ") + which + ": " + AccessProblem(loaded)};
      d.status = 2;
    }
    return missing;
  };
  // No server folder is given: both files are named directly.
  const Loaded before = Load("", old_file);
  if (unusable(before, "OLD")) {
    return d;
  }
  const Loaded after = Load("", new_file);
  if (unusable(after, "NEW")) {
    return d;
  }
  const CatalogueMatches old_matches = MatchCatalogue(before.Judging(), items);
  // The findings bring NEW's catalogue with them, so NEW is not matched a second time; OLD needs
  // only its matches, as its findings are not reported.
  FileFindings found = FindingsOf(after, items);
  if (items.empty()) {
    // Without known items the findings match nothing, so NEW's entries are listed here.
    found.catalogue = MatchCatalogue(after.Judging(), items);
  }
  d.before = SideOf(before);
  d.after = SideOf(after);
  d.known_items = items.size();
  d.new_findings = std::move(found.findings);
  // Comes last because Fill reads known_items for its loops and new_findings for the status.
  Fill(d, before, after, old_matches, found.catalogue);
  return d;
}
