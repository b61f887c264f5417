// The report as text, coloured on a terminal, or as one JSON document.
#include "report.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "catalogue.h"
#include "grinding/grind_rules.h"
#include "platform.h"

using nlohmann::json;

namespace {

const char* const kListKeys[] = {"Whitelist", "Blacklist", "IgnoreList"};

constexpr std::size_t kShownMatches = 3;

// "3 known items: A, B, C, ..." from the first few class names.
std::string MatchSummary(const EntryMatches& entry, const std::vector<std::string>& items) {
  std::string text = std::to_string(entry.items.size()) + (entry.items.size() == 1 ? " known item" : " known items");
  for (std::size_t i = 0; i < entry.items.size() && i < kShownMatches; ++i) {
    text += (i == 0 ? ": " : ", ") + ClassName(items[entry.items[i]]);
  }
  if (entry.items.size() > kShownMatches) {
    text += ", ...";
  }
  return text;
}

const char* const kVerdictGroups[][2] = {
    {"ForcePrevent", "prevented"}, {"Allow", "allowed"}, {"Unchanged", "left to the game"}};

}  // namespace

json VerdictJson(const Verdict& v) {
  json item = {{"path", v.path}, {"verdict", v.verdict}, {"reason", v.reason}};
  if (!v.list.empty()) {
    item["list"] = v.list;
    item["index"] = v.index;
    item["entry"] = v.entry;
  }
  return item;
}

std::string DecidedBy(const Verdict& v) {
  return v.list.empty() ? "no entry" : v.list + "[" + std::to_string(v.index) + "] " + Quoted(v.entry);
}

void PrintJson(const Report& r, const std::vector<std::string>& items) {
  json report;
  report["config"] = r.config;
  report["load"] = {{"outcome", r.outcome}, {"log", json::array()}};
  if (!r.error.empty()) {
    report["load"]["error"] = r.error;
  }
  for (const LogLine& line : r.load_lines) {
    report["load"]["log"].push_back({{"level", line.level}, {"message", line.message}});
  }
  report["debug"] = grind_settings.debug;
  report["lists"] = {{"Whitelist", grind_settings.whitelist},
                     {"Blacklist", grind_settings.blacklist},
                     {"IgnoreList", grind_settings.ignore_list}};
  report["known_items"] = items.size();
  if (items.size() != 0) {
    report["matches"] = json::array();
    for (const EntryMatches& entry : r.catalogue.entries) {
      json matched = json::array();
      for (const std::size_t item : entry.items) {
        matched.push_back(items[item]);
      }
      report["matches"].push_back({{"list", entry.list},
                                   {"index", entry.index},
                                   {"entry", entry.entry},
                                   {"count", entry.items.size()},
                                   {"items", matched}});
    }
  }
  report["findings"] = json::array();
  for (const Finding& f : r.findings) {
    json item = {{"key", f.key}, {"message", f.message}};
    if (f.index) {
      item["index"] = *f.index;
    }
    report["findings"].push_back(item);
  }
  report["verdicts"] = json::array();
  for (const Verdict& v : r.verdicts) {
    report["verdicts"].push_back(VerdictJson(v));
  }
  if (r.show_report) {
    report["report"] = json::object();
    for (const auto& group : kVerdictGroups) {
      report["report"][group[0]] = json::array();
    }
    for (const Verdict& v : r.catalogue.verdicts) {
      report["report"][v.verdict].push_back(VerdictJson(v));
    }
  }
  report["status"] = r.status;
  std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

void PrintText(const Report& r, const std::vector<std::string>& items) {
  const bool colour = StdoutIsTerminal();
  const auto paint = [colour](const char* code, const std::string& text) {
    return colour ? std::string("\033[") + code + "m" + text + "\033[0m" : text;
  };
  std::cout << "config: " << r.config << "\n";
  std::cout << "load: " << paint(r.outcome == "failed" ? "31" : r.outcome == "loaded" ? "32" : "33", r.outcome) << "\n";
  for (const LogLine& line : r.load_lines) {
    std::cout << "  [" << line.level << "] " << line.message << "\n";
  }
  std::cout << "Debug: " << (grind_settings.debug ? "true" : "false") << "\n";
  if (items.size() != 0) {
    std::cout << "known items: " << items.size() << "\n";
  }
  const std::map<std::string, const std::vector<std::string>*> lists = {{"Whitelist", &grind_settings.whitelist},
                                                                        {"Blacklist", &grind_settings.blacklist},
                                                                        {"IgnoreList", &grind_settings.ignore_list}};
  std::size_t flat = 0;
  for (const char* key : kListKeys) {
    const std::vector<std::string>& list = *lists.at(key);
    std::cout << key << ": " << list.size() << (list.size() == 1 ? " entry" : " entries") << "\n";
    for (std::size_t i = 0; i < list.size(); ++i, ++flat) {
      std::cout << "  " << i << ": " << Quoted(list[i]);
      if (items.size() != 0) {
        std::cout << " -> " << MatchSummary(r.catalogue.entries[flat], items);
      }
      std::cout << "\n";
    }
  }
  if (r.show_matches && items.size() != 0) {
    std::vector<const EntryMatches*> sorted;
    for (const EntryMatches& entry : r.catalogue.entries) {
      sorted.push_back(&entry);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EntryMatches* a, const EntryMatches* b) { return a->items.size() > b->items.size(); });
    std::cout << "matches, most first:\n";
    for (const EntryMatches* entry : sorted) {
      std::cout << "  " << entry->items.size() << "  " << entry->list << "[" << entry->index << "] "
                << Quoted(entry->entry) << "\n";
    }
  }
  std::cout << "findings: " << r.findings.size() << "\n";
  for (const Finding& f : r.findings) {
    const std::string where = f.key.empty() ? "file" : f.key + (f.index ? "[" + std::to_string(*f.index) + "]" : "");
    std::cout << "  " << paint("33", where) << ": " << f.message << "\n";
  }
  for (const Verdict& v : r.verdicts) {
    std::cout << "item " << v.path << "\n  " << paint(v.verdict == "ForcePrevent" ? "31" : "32", v.verdict);
    if (!v.list.empty()) {
      std::cout << " by " << v.list << "[" << v.index << "] " << Quoted(v.entry);
    }
    std::cout << ": " << v.reason << "\n";
  }
  if (r.show_report) {
    std::cout << "report: " << r.catalogue.verdicts.size() << " known items\n";
    for (const auto& group : kVerdictGroups) {
      std::vector<const Verdict*> members;
      for (const Verdict& v : r.catalogue.verdicts) {
        if (v.verdict == group[0]) {
          members.push_back(&v);
        }
      }
      std::cout << group[1] << ": " << members.size() << "\n";
      for (const Verdict* v : members) {
        std::cout << "  " << v->path << "  " << DecidedBy(*v) << "\n";
      }
    }
  }
}
