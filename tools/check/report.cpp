// The report as text, coloured on a terminal, or as one JSON document; the verdicts last, as they come.
#include "report.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>

#include <utf8cpp/utf8.h>

#include "catalogue.h"
#include "grinding/grind_rules.h"
#include "platform.h"

using nlohmann::json;

namespace {

// Writes a Report and its verdicts to standard output, as text or as a JSON document built in
// pieces. Calls must come in order: Head once, Item for each verdict, then End, because in JSON
// the head leaves the "verdicts" array open and End closes it. items_printed_ links the three by
// telling where commas and line breaks go. The lists and Debug are read from the global
// grind_settings and not from the Report, so the checked config must still be the loaded one when
// Head runs. Matches are held as indices into the known items, which therefore must be the same
// vector they were computed from.
const char* const kListKeys[] = {"Whitelist", "Blacklist", "IgnoreList"};

// Limits the class names shown in one line, both for an entry's matches and for its part-word
// catches. JSON lists them all.
constexpr std::size_t kShownMatches = 3;

// "3 known items: A, B, C, ..." from the first few class names, best match first.
std::string MatchSummary(const EntryMatches& entry, const std::vector<std::string>& items) {
  std::string text = std::to_string(entry.items.size()) + (entry.items.size() == 1 ? " known item" : " known items");
  // No match gives just "0 known items", without a colon. Three matches are all named, and the
  // dots appear from the fourth on.
  for (std::size_t i = 0; i < entry.items.size() && i < kShownMatches; ++i) {
    text += (i == 0 ? ": " : ", ") + ClassName(items[entry.items[i]]);
  }
  if (entry.items.size() > kShownMatches) {
    text += ", ...";
  }
  return text;
}

// Each pair is the verdict's own string, also used as the key in JSON, and the heading for text.
// The first must equal Verdict::verdict exactly: the text report leaves out a verdict that is in
// no pair.
const char* const kVerdictGroups[][2] = {
    {"ForcePrevent", "prevented"}, {"Allow", "allowed"}, {"Unchanged", "left to the game"}};

// Gives "file" for a finding about the whole file, "Blacklist" for one about a key and
// "Blacklist[2]" for one about an element. The test is whether an index is present, not its value,
// so element 0 is shown as "[0]".
std::string Where(const Finding& f) {
  return f.key.empty() ? "file" : f.key + (f.index ? "[" + std::to_string(*f.index) + "]" : "");
}

// Puts the indent before the first line and after each line break. Used on dumped JSON it shifts
// only the layout, since a line break inside a JSON string is written as an escape.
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

// Copies valid UTF-8 unchanged and writes each invalid byte as \xNN, so a broken name can be seen
// without upsetting the terminal's decoding. The byte 0xE9 on its own splits into 14 and 9 and
// comes out as \xE9.
std::string Printable(const std::string& text) {
  std::string out;
  auto from = text.begin();
  while (from != text.end()) {
    const auto bad = utf8::find_invalid(from, text.end());
    out.append(from, bad);
    if (bad == text.end()) {
      break;
    }
    static const char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(*bad);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
    // Moves on by one byte only, so valid text right after a bad byte is kept; a sequence cut
    // short gives one escape for each of its bytes.
    from = bad + 1;
  }
  return out;
}

json VerdictJson(const Verdict& v) {
  json item = {{"path", v.path}, {"verdict", v.verdict}, {"reason", v.reason}};
  // An empty list name means that no entry decided. The three keys are then left out together, so
  // a reader of the JSON can test for "list" alone.
  if (!v.list.empty()) {
    item["list"] = v.list;
    item["index"] = v.index;
    item["entry"] = v.entry;
  }
  if (!v.warning.empty()) {
    item["warning"] = v.warning;
  }
  return item;
}

std::string DecidedBy(const Verdict& v) {
  return v.list.empty() ? "no entry" : v.list + "[" + std::to_string(v.index) + "] " + Quoted(v.entry);
}

// Keeps references to the report and the items, so both must outlive the printer. Colour needs
// text output and a terminal, which keeps escape codes out of JSON, files and pipes.
ReportPrinter::ReportPrinter(const Report& report, const std::vector<std::string>& items, bool as_json)
    : r_(report), items_(items), json_(as_json), colour_(!as_json && StdoutIsTerminal()) {}

std::string ReportPrinter::Paint(const char* code, const std::string& text) const {
  return colour_ ? std::string("\033[") + code + "m" + text + "\033[0m" : text;
}

// In JSON, builds everything but the verdicts as one object, then prints it with its end cut off
// so that Item can go on from there.
void ReportPrinter::Head() {
  if (!json_) {
    Text();
    return;
  }
  json report;
  report["config"] = r_.config;
  report["load"] = {{"outcome", r_.outcome}, {"log", json::array()}};
  if (!r_.error.empty()) {
    report["load"]["error"] = r_.error;
  }
  if (r_.parse_place) {
    report["load"]["place"] = {{"line", r_.parse_place->line},
                               {"column", r_.parse_place->column},
                               {"text", r_.parse_place->text},
                               {"caret", r_.parse_place->caret},
                               {"hint", r_.parse_place->hint}};
  }
  for (const LogLine& line : r_.load_lines) {
    report["load"]["log"].push_back({{"level", line.level}, {"message", line.message}});
  }
  report["debug"] = grind_settings.debug;
  report["lists"] = {{"Whitelist", grind_settings.whitelist},
                     {"Blacklist", grind_settings.blacklist},
                     {"IgnoreList", grind_settings.ignore_list}};
  report["known_items"] = items_.size();
  // Without known items the "matches" key is absent, which differs from an empty array: nothing
  // was compared, as opposed to a config without entries.
  if (!items_.empty()) {
    report["matches"] = json::array();
    for (const EntryMatches& entry : r_.catalogue.entries) {
      json matched = json::array();
      for (const std::size_t item : entry.items) {
        matched.push_back(items_[item]);
      }
      report["matches"].push_back({{"list", entry.list},
                                   {"index", entry.index},
                                   {"entry", entry.entry},
                                   {"count", entry.items.size()},
                                   {"items", matched}});
    }
  }
  report["findings"] = json::array();
  std::map<std::string, std::size_t> counts;
  for (const Finding& f : r_.findings) {
    json item = {{"kind", f.kind}, {"key", f.key}, {"message", f.message}};
    if (f.index) {
      item["index"] = *f.index;
    }
    report["findings"].push_back(item);
    ++counts[f.kind];
  }
  report["finding_counts"] = counts;
  if (r_.show_report) {
    report["report"] = json::object();
    // Each group gets its array first, so that one without items still shows as [] and a reader
    // need not test for the key.
    for (const auto& group : kVerdictGroups) {
      report["report"][group[0]] = json::array();
    }
    for (const Verdict& v : r_.catalogue.verdicts) {
      report["report"][v.verdict].push_back(VerdictJson(v));
    }
    report["report"]["part_words"] = json::array();
    for (const PartWordCatch& c : r_.part_words) {
      // Two kinds of index: c.entry points into the catalogue's entries, while c.items point into
      // the known items.
      const EntryMatches& entry = r_.catalogue.entries[c.entry];
      json caught = json::array();
      for (const std::size_t item : c.items) {
        caught.push_back(items_[item]);
      }
      report["report"]["part_words"].push_back(
          {{"list", entry.list}, {"index", entry.index}, {"entry", entry.entry}, {"items", caught}});
    }
  }
  report["status"] = r_.status;
  // The replace handler puts U+FFFD for invalid UTF-8. With the default handler dump throws on
  // such a string, and a config with one bad byte would get no report.
  std::string head = report.dump(2, ' ', false, json::error_handler_t::replace);
  head.erase(head.size() - 2);  // the closing "\n}": the verdicts follow
  // The comma is valid because the object above always has members, "config" and "status" among
  // them.
  std::cout << head << ",\n  \"verdicts\": [";
}

void ReportPrinter::Item(const Verdict& v) {
  if (json_) {
    // The separator goes before an item, not after it: a stream's end is not known in advance, and
    // a comma after the last verdict would make the JSON invalid.
    std::cout << (items_printed_ == 0 ? "\n" : ",\n")
              << Indented(VerdictJson(v).dump(2, ' ', false, json::error_handler_t::replace), "    ");
  } else {
    std::ostringstream out;
    out << "item " << v.path << "\n";
    if (!v.warning.empty()) {
      out << "  " << Paint("33", "warning") << ": " << v.warning << "\n";
    }
    // Red for ForcePrevent, green for every other verdict, Unchanged included.
    out << "  " << Paint(v.verdict == "ForcePrevent" ? "31" : "32", v.verdict);
    if (!v.list.empty()) {
      out << " by " << v.list << "[" << v.index << "] " << Quoted(v.entry);
    }
    out << ": " << v.reason << "\n";
    // The whole block is built first and then passed through Printable, so paths, entries and
    // reasons are all covered. The colour codes are plain ASCII and come through unchanged.
    std::cout << Printable(out.str());
  }
  ++items_printed_;
}

void ReportPrinter::End() {
  if (json_) {
    // With no verdicts the bracket closes on the same line, giving "verdicts": []. Otherwise it
    // goes on a line of its own, after the last item.
    std::cout << (items_printed_ == 0 ? "]\n}\n" : "\n  ]\n}\n");
  }
  std::cout.flush();
}

void ReportPrinter::Text() {
  std::ostringstream out;
  out << "config: " << r_.config << "\n";
  // Red for "failed", green for "loaded", yellow for any other outcome.
  out << "load: " << Paint(r_.outcome == "failed" ? "31" : r_.outcome == "loaded" ? "32" : "33", r_.outcome) << "\n";
  for (const LogLine& line : r_.load_lines) {
    out << "  [" << line.level << "] " << line.message << "\n";
  }
  if (r_.parse_place) {
    const std::string label = "  line " + std::to_string(r_.parse_place->line) + ": ";
    out << label << r_.parse_place->text << "\n" << std::string(label.size(), ' ') << r_.parse_place->caret << "\n";
    if (!r_.parse_place->hint.empty()) {
      out << "  hint: " << r_.parse_place->hint << "\n";
    }
  }
  out << "Debug: " << (grind_settings.debug ? "true" : "false") << "\n";
  if (!items_.empty()) {
    out << "known items: " << items_.size() << "\n";
  }
  const std::map<std::string, const std::vector<std::string>*> lists = {{"Whitelist", &grind_settings.whitelist},
                                                                        {"Blacklist", &grind_settings.blacklist},
                                                                        {"IgnoreList", &grind_settings.ignore_list}};
  // Counts on through all three lists, because the catalogue holds their entries in one sequence
  // in the order of kListKeys. With two Whitelist entries, the first of Blacklist is number 2.
  // Another order in kListKeys would pair entries with the wrong matches.
  std::size_t flat = 0;
  for (const char* key : kListKeys) {
    const std::vector<std::string>& list = *lists.at(key);
    out << key << ": " << list.size() << (list.size() == 1 ? " entry" : " entries") << "\n";
    for (std::size_t i = 0; i < list.size(); ++i, ++flat) {
      // Shows the place in the file's array, which can differ from the place in the loaded list:
      // in ["a", 5, "b"] the entry "b" is loaded as 1 but stands at 2. Without known items the
      // catalogue is empty, and the loaded place is shown instead.
      const std::size_t position = flat < r_.catalogue.entries.size() ? r_.catalogue.entries[flat].index : i;
      out << "  " << position << ": " << Quoted(list[i]);
      if (!items_.empty()) {
        out << " -> " << MatchSummary(r_.catalogue.entries[flat], items_);
      }
      out << "\n";
    }
  }
  if (r_.show_matches && !items_.empty()) {
    std::vector<const EntryMatches*> sorted;
    for (const EntryMatches& entry : r_.catalogue.entries) {
      sorted.push_back(&entry);
    }
    // Sorts pointers, so the catalogue keeps its order for the indices used elsewhere. Being
    // stable, it leaves entries with equal counts in file order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EntryMatches* a, const EntryMatches* b) { return a->items.size() > b->items.size(); });
    // The first count is the largest after the sort, so its digits set the column width and the
    // subtraction below cannot go under zero. With 120 on top, a 7 gets two spaces before it.
    const std::size_t width = sorted.empty() ? 1 : std::to_string(sorted.front()->items.size()).size();
    out << "matches, most first:\n";
    for (const EntryMatches* entry : sorted) {
      const std::string count = std::to_string(entry->items.size());
      out << "  " << std::string(width - count.size(), ' ') << count << "  " << entry->list << "[" << entry->index
          << "] " << Quoted(entry->entry) << "\n";
    }
  }
  out << "findings: " << r_.findings.size() << "\n";
  std::map<std::string, std::size_t> counts;
  for (std::size_t i = 0; i < r_.findings.size(); ++i) {
    const Finding& f = r_.findings[i];
    // Counted before the limit is tested, so the totals by kind also cover findings that are not
    // printed. With 130 findings and a limit of 100, the line after them says 30 more.
    ++counts[f.kind];
    if (i < r_.max_findings) {
      out << "  " << Paint("33", Where(f)) << ": " << f.message << "\n";
    }
  }
  if (r_.findings.size() > r_.max_findings) {
    out << "  ... " << r_.findings.size() - r_.max_findings << " more (--max-findings N shows more)\n";
  }
  if (r_.findings.size() > 3) {
    out << "findings by kind:";
    const char* separator = " ";
    for (const auto& [kind, count] : counts) {
      out << separator << kind << " " << count;
      separator = ", ";
    }
    out << "\n";
  }
  if (r_.show_report) {
    out << "report: " << r_.catalogue.verdicts.size() << " known items\n";
    for (const auto& group : kVerdictGroups) {
      // Goes through all verdicts once for each group, as the heading needs the group's size
      // before its members. Within a group the catalogue's order is kept.
      std::vector<const Verdict*> members;
      for (const Verdict& v : r_.catalogue.verdicts) {
        if (v.verdict == group[0]) {
          members.push_back(&v);
        }
      }
      out << group[1] << ": " << members.size() << "\n";
      for (const Verdict* v : members) {
        out << "  " << v->path << "  " << DecidedBy(*v) << "\n";
      }
    }
    if (!r_.part_words.empty()) {
      out << "caught by part of a word (not a whole word piece of the class name):\n";
      for (const PartWordCatch& c : r_.part_words) {
        const EntryMatches& entry = r_.catalogue.entries[c.entry];
        // Sets the part-word catches against all that the entry matches, as in "2 of its 12 items,
        // such as A, B". A low share means that most matches are whole pieces of the name.
        out << "  " << entry.list << "[" << entry.index << "] " << Quoted(entry.entry) << ": " << c.items.size()
            << " of its " << entry.items.size() << (entry.items.size() == 1 ? " item" : " items");
        for (std::size_t i = 0; i < c.items.size() && i < kShownMatches; ++i) {
          out << (i == 0 ? ", such as " : ", ") << ClassName(items_[c.items[i]]);
        }
        out << "\n";
      }
    }
  }
  std::cout << Printable(out.str());
}
