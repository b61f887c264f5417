// The report as text, coloured on a terminal, or as one JSON document; the verdicts last, as they come.
#include "print/report.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include <utf8cpp/utf8.h>

#include "findings/file_verdict.h"
#include "grinding/grind_rules.h"
#include "judge/catalogue.h"
#include "print/failed_load.h"
#include "program.h"

using nlohmann::json;

namespace {

// Caps the examples of the text output, and the JSON's item lists when --matches is not given. The
// counts beside them stay whole.
constexpr std::size_t kShownMatches = 3;

// "3 known items: A, B, C, ..." from the first few class names, best match first.
std::string MatchSummary(const EntryMatches& entry, const std::vector<std::string>& items) {
  // entry.items holds positions in `items`, so the caller must pass the same list the catalogue
  // was matched against. With no match the text is just "0 known items".
  std::string text = std::to_string(entry.items.size()) + (entry.items.size() == 1 ? " known item" : " known items");
  for (std::size_t i = 0; i < entry.items.size() && i < kShownMatches; ++i) {
    text += (i == 0 ? ": " : ", ") + ClassName(items[entry.items[i]]);
  }
  if (entry.items.size() > kShownMatches) {
    text += ", ...";
  }
  return text;
}

struct VerdictGroup {
  GrindVerdict verdict;
  const char* title;
};
// The order here is the order of the text report's groups. A verdict missing from the table would
// have its items left out of that text.
constexpr VerdictGroup kVerdictGroups[] = {{GrindVerdict::ForcePrevent, "prevented"},
                                           {GrindVerdict::Allow, "allowed"},
                                           {GrindVerdict::Unchanged, "left to the game"}};

// Used to set a finished JSON value deeper inside the document. JSON writes a newline within a
// string as an escape, so the newlines met here are layout and no value changes.
std::string Indented(const std::string& text, const std::string& by) {
  std::string out = by;
  for (const char c : text) {
    out += c;
    if (c == '\n') {
      out += by;
    }
  }
  return out;
}

}  // namespace

// Colour is settled once, here: JSON stays free of escape codes even on a terminal.
ReportPrinter::ReportPrinter(const Report& report, const std::vector<std::string>& items, bool as_json)
    : r_(report), items_(items), json_(as_json), colour_(!as_json && StdoutIsTerminal()) {}

std::string ReportPrinter::Paint(const char* code, const std::string& text) const {
  return colour_ ? std::string("\033[") + code + "m" + text + "\033[0m" : text;
}

// Head comes first, then Item for each verdict, then End or Fail once. In JSON the document is
// left open in between, so skipping the last step leaves it cut short.
void ReportPrinter::Head() {
  if (json_) {
    // The status comes last, after the verdicts: standard input may fail under them, and the status with it.
    json fields = HeadJson();
    // Close writes the status at the end; left in here, the key would appear twice in the object.
    fields.erase("status");
    std::string head = JsonText(fields);
    head.erase(head.size() - 2);  // the closing "\n}": the verdicts follow
    std::cout << head << ",\n  \"verdicts\": [";
  } else {
    Text();
  }
  // Out before the verdicts of a stream that may be slow to come.
  std::cout.flush();
}

json ReportPrinter::HeadJson() const {
  const Loaded& loaded = r_.loaded;
  json report;
  report["config"] = loaded.shown;
  report["plain"] = PlainVerdict(loaded, r_.parse_place, r_.findings, r_.catalogue.verdicts);
  report["file_verdict"] = FileVerdictName(loaded, r_.findings);
  report["headline"] = FileVerdictHeadline(loaded, r_.findings);
  report["load"] = {{"outcome", OutcomeName(loaded.load.outcome)}, {"log", json::array()}};
  // The failure's text has meaning only for a load that failed, so "error" is absent otherwise.
  // Printable runs before JsonText here, so a byte that is not UTF-8 shows as its hex value and
  // not as a replacement character.
  if (loaded.Fails()) {
    report["load"]["error"] = Printable(loaded.load.failure.text);
  }
  if (r_.parse_place) {
    report["load"]["place"] = {{"line", r_.parse_place->line},
                               {"column", r_.parse_place->column},
                               {"text", Printable(r_.parse_place->text)},
                               {"caret", r_.parse_place->caret},
                               {"hint", r_.parse_place->hint}};
  }
  for (const LogLine& line : loaded.lines) {
    report["load"]["log"].push_back({{"level", line.level}, {"message", Printable(line.message)}});
  }
  report["debug"] = loaded.load.lists.debug;
  report["lists"] = json::object();
  for (const GrindListInfo& list : kGrindLists) {
    // `entries` is a pointer to a member of the settings, so a list added to kGrindLists shows up
    // here without further code.
    report["lists"][list.key] = loaded.load.lists.*list.entries;
  }
  report["known_items"] = items_.size();
  // Without known items there is nothing to match, so the key is left out; an empty array would
  // read as "nothing matched".
  if (!items_.empty()) {
    report["matches"] = MatchesJson();
  }
  report["findings"] = FindingsJson();
  std::map<std::string, std::size_t> counts;
  for (const Finding& f : r_.findings) {
    // The map starts a new kind at zero and keeps the kinds in alphabetical order.
    ++counts[f.kind];
  }
  report["finding_counts"] = counts;
  if (r_.show_report) {
    report["report"] = VerdictGroupsJson();
  }
  report["status"] = r_.status;
  return report;
}

// The JSON lists every matched item with --matches, else the count and the best few: a file of thousands of
// entries would otherwise write hundreds of megabytes nobody reads.
json ReportPrinter::MatchesJson() const {
  // npos is the largest size_t, so it serves as "no limit" in the loop's comparison.
  const std::size_t listed = r_.show_matches ? std::string::npos : kShownMatches;
  json matches = json::array();
  for (const EntryMatches& entry : r_.catalogue.entries) {
    json matched = json::array();
    for (std::size_t i = 0; i < entry.items.size() && i < listed; ++i) {
      matched.push_back(items_[entry.items[i]]);
    }
    matches.push_back({{"list", GrindListKey(entry.list)},
                       {"index", entry.index},
                       {"entry", entry.entry},
                       {"count", entry.items.size()},
                       {"items", matched}});
  }
  return matches;
}

json ReportPrinter::FindingsJson() const { return FindingsAsJson(r_.findings); }

json ReportPrinter::VerdictGroupsJson() const {
  json groups = json::object();
  // Each group gets its array first, so a verdict that no item has still appears, as an empty
  // list.
  for (const auto& group : kVerdictGroups) {
    groups[VerdictName(group.verdict)] = json::array();
  }
  for (const Verdict& v : r_.catalogue.verdicts) {
    groups[VerdictName(v.verdict)].push_back(VerdictJson(v));
  }
  // A host that does not run the plugin outweighs a file that fails to load: with both true, the
  // caveat is the first one, as VerdictGroupsText also has it.
  if (r_.runs_no_qorvelle) {
    groups["caveat"] = kRunsNoQorvelleGroupsCaveat;
  } else if (r_.loaded.Fails()) {
    groups["caveat"] = kFailedGroupsCaveat;
  }
  groups["part_words"] = json::array();
  for (const PartWordCatch& c : r_.part_words) {
    // `c.entry` is a position in the catalogue's entries, which ties the catch to its list, index
    // and text.
    const EntryMatches& entry = r_.catalogue.entries[c.entry];
    const std::size_t listed = r_.show_matches ? std::string::npos : kShownMatches;
    // Shared by the three item lists below, so they are cut at the same length. Each count is
    // taken from the full list: seven catches without --matches give "count": 7 and three paths.
    const auto paths = [&](const ItemList& of) {
      json caught = json::array();
      for (std::size_t i = 0; i < of.size() && i < listed; ++i) {
        caught.push_back(items_[of[i]]);
      }
      return caught;
    };
    groups["part_words"].push_back(
        {{"list", GrindListKey(entry.list)},
         {"index", entry.index},
         {"entry", entry.entry},
         {"count", c.items.size()},
         {"items", paths(c.items)},
         {"inside_words", {{"count", c.in_words.size()}, {"items", paths(c.in_words)}}},
         {"in_folder_names", {{"count", c.in_folders.size()}, {"items", paths(c.in_folders)}}}});
  }
  return groups;
}

void ReportPrinter::Item(const Verdict& v) {
  if (json_) {
    // The separator goes before an item, not after it, because a stream does not tell which item
    // is the last. The first gets a bare newline after Head's opening bracket, later ones a comma
    // and a newline.
    std::cout << (items_printed_ == 0 ? "\n" : ",\n") << Indented(JsonText(VerdictJson(v)), "    ");
  } else {
    std::ostringstream out;
    // Built in a string first, so that Printable sees the whole item, path and reason included,
    // before any of it is written.
    out << "item " << v.path << "\n";
    if (!v.warning.empty()) {
      out << "  " << Paint("33", "warning") << ": " << v.warning << "\n";
    }
    if (!v.note.empty()) {
      out << "  " << Paint("36", "note") << ": " << v.note << "\n";
    }
    // Red marks a prevented item; green covers both of the other verdicts, those left to the game
    // included.
    out << "  " << Paint(v.verdict == GrindVerdict::ForcePrevent ? "31" : "32", VerdictText(v));
    if (v.list) {
      out << " by " << DecidedBy(v);
    }
    out << ": " << v.reason << "\n";
    std::cout << Printable(out.str());
  }
  // Close also reads this count, to tell an empty verdict array from a filled one.
  ++items_printed_;
}

void ReportPrinter::End() { Close(r_.status, nullptr); }

// For a run whose items stopped coming: the verdicts already printed stand, and status 2 takes the
// place of the report's own.
void ReportPrinter::Fail(const std::string& error) { Close(2, &error); }

void ReportPrinter::Close(int status, const std::string* error) {
  if (json_) {
    // Finishes the array Head opened: with no items the bracket closes on the same line, giving
    // [], otherwise it goes on a line of its own.
    std::cout << (items_printed_ == 0 ? "]" : "\n  ]");
    if (error != nullptr) {
      // Dumped as a JSON string so that quotes and newlines in the message are escaped. In text
      // mode the error is not printed here, so the caller has to report it.
      std::cout << ",\n  \"error\": " << json(*error).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    std::cout << ",\n  \"status\": " << status << "\n}\n";
  }
  // Flushed in both modes, as the text items are still in the stream's buffer.
  std::cout.flush();
}

void ReportPrinter::Text() const {
  // The sections write into one string, so a single Printable at the end covers names, log lines
  // and entries taken from the file. A section that wrote to std::cout itself would bypass it.
  std::ostringstream out;
  LoadText(out);
  ListsText(out);
  if (r_.show_matches && !items_.empty()) {
    MatchesText(out);
  }
  FindingsText(out);
  if (r_.show_report) {
    VerdictGroupsText(out);
  }
  std::cout << Printable(out.str());
}

void ReportPrinter::LoadText(std::ostream& out) const {
  const Loaded& loaded = r_.loaded;
  const LoadOutcome outcome = loaded.load.outcome;
  out << "config: " << loaded.shown << "\n";
  out << "load: "
      << Paint(outcome == LoadOutcome::Failed   ? "31"
               : outcome == LoadOutcome::Loaded ? "32"
                                                : "33",
               OutcomeName(outcome))
      << "\n";
  for (const LogLine& line : loaded.lines) {
    out << "  [" << line.level << "] " << line.message << "\n";
  }
  if (r_.parse_place) {
    const std::string label = "  line " + std::to_string(r_.parse_place->line) + ": ";
    out << label << r_.parse_place->text << "\n" << std::string(label.size(), ' ') << r_.parse_place->caret << "\n";
    if (!r_.parse_place->hint.empty()) {
      out << "  hint: " << r_.parse_place->hint << "\n";
    }
  }
}

void ReportPrinter::ListsText(std::ostream& out) const {
  const GrindSettings& lists = r_.loaded.load.lists;
  out << "Debug: " << (lists.debug ? "true" : "false") << "\n";
  if (!items_.empty()) {
    out << "known items: " << items_.size() << "\n";
  }
  // Counts entries across all the lists, while `i` starts again with each one. The catalogue holds
  // one entry per list entry in kGrindLists order: after a first list of two entries, the second
  // list's first entry is catalogue entry 2. Changing either order alone would pair entries with
  // the wrong matches.
  std::size_t flat = 0;
  for (const GrindListInfo& info : kGrindLists) {
    const std::vector<std::string>& list = lists.*info.entries;
    out << info.key << ": " << list.size() << (list.size() == 1 ? " entry" : " entries") << "\n";
    for (std::size_t i = 0; i < list.size(); ++i, ++flat) {
      // The number shown comes from the recorded positions, not from `i`, so the two need not be
      // equal.
      const std::size_t position = r_.loaded.positions.Of(info.list, i);
      out << "  " << position << ": " << Quoted(list[i]);
      // The catalogue is read only when there are known items to match.
      if (!items_.empty()) {
        out << " -> " << MatchSummary(r_.catalogue.entries[flat], items_);
      }
      out << "\n";
    }
  }
}

void ReportPrinter::MatchesText(std::ostream& out) const {
  // Pointers are sorted so that the catalogue keeps its own order, which ListsText and the
  // part-word catches index into.
  std::vector<const EntryMatches*> sorted;
  for (const EntryMatches& entry : r_.catalogue.entries) {
    sorted.push_back(&entry);
  }
  // A stable sort keeps entries with equal counts in catalogue order, so the output is the same
  // from run to run.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const EntryMatches* a, const EntryMatches* b) { return a->items.size() > b->items.size(); });
  // After the sort the front entry has the largest count, and so the widest number. With counts
  // 120 and 7 the width is 3, and the 7 gets two spaces before it. The test for empty guards
  // front().
  const std::size_t width = sorted.empty() ? 1 : std::to_string(sorted.front()->items.size()).size();
  out << "matches, most first:\n";
  for (const EntryMatches* entry : sorted) {
    const std::string count = std::to_string(entry->items.size());
    out << "  " << std::string(width - count.size(), ' ') << count << "  " << GrindListKey(entry->list) << "["
        << entry->index << "] " << Quoted(entry->entry) << "\n";
  }
}

void ReportPrinter::FindingsText(std::ostream& out) const {
  out << "findings: " << SeverityCounts(r_.findings) << "\n";
  std::map<std::string, std::size_t> counts;
  for (std::size_t i = 0; i < r_.findings.size(); ++i) {
    const Finding& f = r_.findings[i];
    // Counted before the limit is applied, so the tally by kind below includes the findings that
    // are not shown.
    ++counts[f.kind];
    if (i < r_.max_findings) {
      out << "  " << FindingText(f, [this](const char* code, const std::string& text) { return Paint(code, text); })
          << "\n";
    }
  }
  // The test also keeps the unsigned subtraction from wrapping: 130 findings with a limit of 100
  // print "... 30 more".
  if (r_.findings.size() > r_.max_findings) {
    out << "  ... " << r_.findings.size() - r_.max_findings << " more (--max-findings N shows more)\n";
  }
  // With three findings or fewer the lines above are summary enough.
  if (r_.findings.size() > 3) {
    out << "findings by kind:";
    const char* separator = " ";
    for (const auto& [kind, count] : counts) {
      out << separator << kind << " " << count;
      separator = ", ";
    }
    out << "\n";
  }
}

void ReportPrinter::VerdictGroupsText(std::ostream& out) const {
  out << "report: " << r_.catalogue.verdicts.size() << " known items\n";
  if (r_.runs_no_qorvelle) {
    out << kRunsNoQorvelleGroupsCaveat << "\n";
  } else if (r_.loaded.Fails()) {
    out << kFailedGroupsCaveat << "\n";
  }
  for (const auto& group : kVerdictGroups) {
    // Collected before printing because the group's size goes on the line above its members. Items
    // keep the catalogue's order within a group.
    std::vector<const Verdict*> members;
    for (const Verdict& v : r_.catalogue.verdicts) {
      if (v.verdict == group.verdict) {
        members.push_back(&v);
      }
    }
    out << group.title << ": " << members.size() << "\n";
    for (const Verdict* v : members) {
      out << "  " << v->path << "  " << DecidedBy(*v) << "\n";
    }
  }
  // Returns from the whole method, so a section added after the part-word one would be skipped
  // when there are no catches.
  if (r_.part_words.empty()) {
    return;
  }
  out << "caught by part of a word (not a whole word piece of the class name):\n";
  for (const PartWordCatch& c : r_.part_words) {
    const EntryMatches& entry = r_.catalogue.entries[c.entry];
    out << "  " << GrindListKey(entry.list) << "[" << entry.index << "] " << Quoted(entry.entry) << ": "
        << c.items.size() << " of its " << entry.items.size() << (entry.items.size() == 1 ? " item" : " items") << "\n";
    // Pairs each way of being caught with its items, by address so that the lists are not copied.
    // A way with no items prints nothing; two items caught inside a word print as "2 inside a word
    // of the class name, such as A, B".
    for (const auto& [how, of] : {std::pair{"inside a word of the class name", &c.in_words},
                                  std::pair{"by a folder's name, outside the class name", &c.in_folders}}) {
      if (of->empty()) {
        continue;
      }
      out << "    " << of->size() << " " << how;
      for (std::size_t i = 0; i < of->size() && i < kShownMatches; ++i) {
        out << (i == 0 ? ", such as " : ", ") << ClassName(items_[(*of)[i]]);
      }
      out << "\n";
    }
  }
}
