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

// One entry found on one side only, with the list and index needed to point the user at it.
struct EntryChange {
  GrindList list;
  std::size_t index;  // in the file it stands in
  std::string entry;
};

// Entries of `from` that `to` lacks, counted: a text twice in `from` and once in `to` is one removal.
std::vector<EntryChange> Missing(const CatalogueMatches& from, const CatalogueMatches& to) {
  // Counts what is still unmatched, keyed by list and text. Moving an entry to another list is
  // therefore one removal and one addition, while reordering within a list is no change.
  std::map<std::pair<GrindList, std::string>, std::size_t> left;
  for (const EntryMatches& e : to.entries) {
    ++left[{e.list, e.entry}];
  }
  std::vector<EntryChange> missing;
  for (const EntryMatches& e : from.entries) {
    // A key that `to` lacks is created here with count 0 and so lands in missing. With "Stone" at
    // 0 and 4 in `from` and once in `to`, index 0 uses up the count and index 4 is reported.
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
  // References, not copies: both Loaded objects must outlive the result, as they do in Diff.
  const Loaded& before;
  const Loaded& after;
  bool failed = false;
  std::vector<EntryChange> added;
  std::vector<EntryChange> removed;
  std::vector<std::size_t> changed;  // known items whose verdict changes
  int status = 0;
};

// Runs Missing in both directions: what the new file has beyond the old is added, the reverse is
// removed.
DiffResult Compare(const Loaded& before, const CatalogueMatches& old_matches, const Loaded& after,
                   const CatalogueMatches& new_matches, std::size_t item_count) {
  DiffResult d{before, after, false, {}, {}, {}, 0};
  d.failed = before.Fails() || after.Fails();
  d.added = Missing(new_matches, old_matches);
  d.removed = Missing(old_matches, new_matches);
  // A failed load on either side skips the verdicts altogether. Otherwise both verdict vectors
  // must hold one element per item, in the same item order. Just the verdict is compared: an item
  // decided by another entry with the same outcome is not a change.
  for (std::size_t i = 0; i < item_count && !d.failed; ++i) {
    if (old_matches.verdicts[i].verdict != new_matches.verdicts[i].verdict) {
      d.changed.push_back(i);
    }
  }
  // 2 for a failed load, 0 for no difference, 1 for any difference. An added entry that changes no
  // item's verdict still gives 1.
  d.status = d.failed ? 2 : d.changed.empty() && d.added.empty() && d.removed.empty() ? 0 : 1;
  return d;
}

json ChangesJson(const std::vector<EntryChange>& changes) {
  json out = json::array();
  for (const EntryChange& c : changes) {
    out.push_back({{"list", GrindListKey(c.list)}, {"index", c.index}, {"entry", c.entry}});
  }
  return out;
}

// The error key is present only when the load failed, so a consumer can test for it.
json Side(const Loaded& loaded) {
  json side = {{"config", loaded.shown}, {"outcome", OutcomeName(loaded.load.outcome)}};
  if (loaded.Fails()) {
    side["error"] = loaded.load.failure.text;
  }
  return side;
}

void PrintJson(const DiffResult& d, const CatalogueMatches& old_matches, const CatalogueMatches& new_matches,
               const std::vector<std::string>& items) {
  json report = {{"old", Side(d.before)},
                 {"new", Side(d.after)},
                 {"known_items", items.size()},
                 {"changes", json::array()},
                 {"status", d.status}};
  // After a failure the added and removed keys are left out, so that an entry comparison with a
  // file that did not load is not taken for a real one; changes stays as an empty array.
  if (!d.failed) {
    report["added"] = ChangesJson(d.added);
    report["removed"] = ChangesJson(d.removed);
  }
  for (const std::size_t i : d.changed) {
    report["changes"].push_back({{"path", items[i]},
                                 {"old", VerdictJson(old_matches.verdicts[i])},
                                 {"new", VerdictJson(new_matches.verdicts[i])}});
  }
  // Entries may hold bytes that are not UTF-8, on which dump throws by default; the replace
  // handler writes a replacement character instead.
  std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

void PrintText(const DiffResult& d, const CatalogueMatches& old_matches, const CatalogueMatches& new_matches,
               const std::vector<std::string>& items) {
  std::string out = "old: " + d.before.shown + " (" + OutcomeName(d.before.load.outcome) + ")\nnew: " + d.after.shown +
                    " (" + OutcomeName(d.after.load.outcome) + ")\n";
  // Both failures are listed here, since the "no comparison" line below names OLD alone when both
  // files fail.
  for (const Loaded* loaded : {&d.before, &d.after}) {
    if (loaded->Fails()) {
      out += "  " + loaded->shown + ": " + loaded->load.failure.text + "\n";
    }
  }
  if (d.failed) {
    out += std::string("no comparison: the plugin would fail to load ") + (d.before.Fails() ? "OLD" : "NEW") + "\n";
    std::cout << Printable(out);
    return;
  }
  // Pointers keep the two change lists from being copied into the pairs.
  for (const auto& [title, changes] :
       {std::pair{"entries added", &d.added}, std::pair{"entries removed", &d.removed}}) {
    out += std::string(title) + ": " + std::to_string(changes->size()) + "\n";
    for (const EntryChange& c : *changes) {
      out += "  " + std::string(GrindListKey(c.list)) + "[" + std::to_string(c.index) + "] " + Quoted(c.entry) + "\n";
    }
  }
  // Without items no verdict can differ, so the changes line would be an empty claim and the loop
  // below prints nothing.
  if (items.empty()) {
    out += "no known items (--no-items and no --items): only the entries are compared\n";
  } else {
    out += "changes: " + std::to_string(d.changed.size()) + " of " + std::to_string(items.size()) + " known items\n";
  }
  // Shows the deciding entry on each side next to the verdict, so the user can see which edit
  // moved the item.
  for (const std::size_t i : d.changed) {
    const Verdict& o = old_matches.verdicts[i];
    const Verdict& n = new_matches.verdicts[i];
    out += "  " + items[i] + "\n    " + VerdictName(o.verdict) + " (" + DecidedBy(o) + ") -> " +
           VerdictName(n.verdict) + " (" + DecidedBy(n) + ")\n";
  }
  std::cout << Printable(out);
}

}  // namespace

// Returns the status worked out by Compare, or 2 straight away when a file is missing or
// unreadable.
int Diff(const std::string& old_file, const std::string& new_file, const std::vector<std::string>& items,
         bool as_json) {
  const auto unusable = [](const Loaded& loaded, const char* which) {
    // These two outcomes stop the run with a line on stderr and no report, even for JSON. A file
    // that is there but fails to load goes on to the report, which carries its error.
    const bool missing = loaded.load.outcome == LoadOutcome::Missing || loaded.load.outcome == LoadOutcome::Unreadable;
    if (missing) {
      std::cerr << "qorvelle-check: --diff " << which << ": " << AccessProblem(loaded) << "\n";
    }
    return missing;
  };
  // OLD is checked before NEW is loaded, so when neither can be used the message names OLD alone.
  const Loaded before = Load("", old_file);
  if (unusable(before, "OLD")) {
    return 2;
  }
  const Loaded after = Load("", new_file);
  if (unusable(after, "NEW")) {
    return 2;
  }
  // Both sides are matched against the same items vector, which is what lets Compare and the
  // printers use one index for both.
  const CatalogueMatches old_matches = MatchCatalogue(before.Judging(), items);
  const CatalogueMatches new_matches = MatchCatalogue(after.Judging(), items);
  const DiffResult d = Compare(before, old_matches, after, new_matches, items.size());
  if (as_json) {
    PrintJson(d, old_matches, new_matches, items);
  } else {
    PrintText(d, old_matches, new_matches, items);
  }
  return d.status;
}
