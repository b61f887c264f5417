// qorvelle-check: what the plugin will make of a config.json and of given items, before a live server sees it.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>
#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "findings.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "matches.h"
#include "platform.h"
#include "scratch_server.h"
#include "settings/settings_loader.h"
#include "standin.h"
#include "verdict.h"

namespace {

using nlohmann::json;

const char kHelp[] = R"(usage: qorvelle-check [--server-dir DIR | --config FILE] [options] [PATH ...]
       qorvelle-check --version
       qorvelle-check --diff OLD NEW [--items FILE ...] [--no-items] [--json]

Loads a Qorvelle config.json with the plugin's own loader, on the stand-in host,
and says what the plugin will make of it: the load's outcome and log lines, the
lists and Debug as loaded, what each entry catches among the known items, what
the plugin accepts without a word (findings), and for each PATH (a blueprint
path, UTF-8; "-" reads them one a line from standard input) the verdict, the
list and entry that decided it, and why.

  --server-dir DIR  the server folder: DIR/ArkApi/Plugins/Qorvelle/config.json
                    (default: the working directory)
  --config FILE     that file instead, read as the plugin would read it there
  --json            one JSON document with the same content, for scripts
  --strict          a missing or unreadable file is an error (exit 2)
  --items FILE      more known items, one path a line (blank lines and # comments
                    skipped; Blueprint'/Game/.../Name.Name' as spawn commands
                    print it is taken as /Game/.../Name.Name_C); repeatable
  --no-items        without the bundled catalogue of the game's item paths
                    (items/asa-items.txt beside this program)
  --matches         every entry with the number of known items it matches,
                    most first
  --report          every known item with its verdict and what decided it,
                    grouped: prevented, allowed, left to the game
  --diff OLD NEW    load both files and list every known item whose verdict
                    changes, with the deciding entry on each side; exit 0 when
                    nothing changes, 1 when something does, 2 when either file
                    would fail to load

Every verdict is the plugin's own: its loader, EntryMatchesPath and
EvaluateGrindRules, on the stand-in host. An entry that matches none of the
known items is a finding, with the nearest known class names when one is close
(a typo); an entry meant for mod items that are not in the catalogue is
silenced by passing those items with --items.

A file that is missing, or that is there but cannot be read (a folder, a FIFO,
no permission), is a finding: the plugin logs "config file not found" and
allows grinding of every item it judges. --config reads FILE where it is; the
tool makes only a scratch folder holding a link to it in the temp folder,
removed on every way out, an interrupt included.

Exit status: 0 the file loads and has no findings; 1 it has findings, or it is
missing or unreadable; 2 the plugin would fail to load it (or it is missing or
unreadable, with --strict), or the tool cannot work here (no usable temp or
working folder, an item list that cannot be read, standard output cannot be
written); 64 usage: an unknown option, a PATH that is not UTF-8, or a PATH that
names an existing file (to check a file, give it with --config).
)";

const char* const kListKeys[] = {"Whitelist", "Blacklist", "IgnoreList"};

struct LogLine {
  std::string level;
  std::string message;
};

// Keeps the loader's lines for the report.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogLine> lines;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    lines.push_back({std::string(spdlog::level::to_string_view(msg.level).data()),
                     std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

int Usage(const std::string& message) {
  std::cerr << "qorvelle-check: " << message << "\n(see qorvelle-check --help)\n";
  return 64;
}

// Why the plugin would find no usable file here, when it would not.
std::optional<std::string> AccessProblem(const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  const std::string name = file.generic_u8string();
  if (status.type() == std::filesystem::file_type::not_found) {
    return "there is no file at " + name;
  }
  if (error) {
    return name + " cannot be looked at: " + error.message();
  }
  if (status.type() == std::filesystem::file_type::directory) {
    return name + " is a folder, not a file";
  }
  if (status.type() != std::filesystem::file_type::regular) {
    return name + " is not a regular file (a FIFO, a device or a socket)";
  }
  if (!std::ifstream(file, std::ios::binary).is_open()) {
    return name + " is there but cannot be read (no read permission?)";
  }
  return std::nullopt;
}

// Standard output, flushed and checked: a report that was not written is a failure.
bool StdoutWritten() {
  std::cout.flush();
  return !std::cout.fail() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

struct Report {
  std::string config;
  std::string outcome;
  std::string error;
  std::vector<LogLine> load_lines;
  std::vector<Finding> findings;
  std::vector<Verdict> verdicts;
  std::size_t known_items = 0;
  CatalogueMatches catalogue;  // empty without known items
  bool show_matches = false;
  bool show_report = false;
  int status = 0;
};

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
  report["known_items"] = r.known_items;
  if (r.known_items != 0) {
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
  if (r.known_items != 0) {
    std::cout << "known items: " << r.known_items << "\n";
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
      if (r.known_items != 0) {
        std::cout << " -> " << MatchSummary(r.catalogue.entries[flat], items);
      }
      std::cout << "\n";
    }
  }
  if (r.show_matches && r.known_items != 0) {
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

// One file as the plugin loads it: from a server folder, or a file read where it is.
struct Loaded {
  std::string shown;
  std::string server_dir;
  std::string outcome;
  std::string error;
  std::vector<LogLine> lines;
  std::optional<std::string> access_problem;
};

Loaded Load(std::string server_dir, const std::string& config_file, std::optional<ScratchServer>& scratch) {
  Loaded loaded;
  std::filesystem::path shown;
  if (!config_file.empty()) {
    shown = std::filesystem::u8path(config_file);
    const std::filesystem::path absolute = std::filesystem::absolute(shown).lexically_normal();
    const std::filesystem::path in_place = absolute.parent_path().parent_path().parent_path().parent_path();
    // Where it already lies where the plugin looks, it is read there.
    if (absolute.lexically_relative(in_place).generic_u8string() == "ArkApi/Plugins/Qorvelle/config.json") {
      server_dir = in_place.generic_u8string();
    } else {
      scratch.emplace(shown);
      server_dir = scratch->Dir().generic_u8string();
    }
  } else {
    server_dir = server_dir.empty() ? std::filesystem::current_path().generic_u8string()
                                    : std::filesystem::absolute(std::filesystem::u8path(server_dir)).generic_u8string();
    shown = std::filesystem::u8path(server_dir) / "ArkApi/Plugins/Qorvelle/config.json";
  }
  loaded.shown = shown.generic_u8string();
  loaded.server_dir = server_dir;
  loaded.access_problem = AccessProblem(shown);

  standin::Reset();
  standin::SetRecording(false);
  standin::SetCurrentDir(server_dir);
  auto sink = std::make_shared<CaptureSink>();
  standin::LogSinks().push_back(sink);
  CreatePluginLog();
  {
    const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
    grind_settings = GrindSettings{};
  }
  loaded.outcome = "loaded";
  try {
    LoadSettings();
  } catch (const std::exception& e) {
    loaded.outcome = "failed";
    loaded.error = e.what();
  }
  if (!sink->lines.empty() && sink->lines[0].level == "warning" && loaded.outcome == "loaded") {
    loaded.outcome = "not found";
  }
  loaded.lines = sink->lines;
  return loaded;
}

std::vector<std::string> KnownItems(bool bundled, const std::vector<std::string>& item_files) {
  std::vector<std::string> items;
  if (bundled) {
    items = ReadItemList(BundledCatalogue());
  }
  for (const std::string& file : item_files) {
    const std::vector<std::string> more = ReadItemList(std::filesystem::u8path(file));
    items.insert(items.end(), more.begin(), more.end());
  }
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());
  return items;
}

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

int Run(int argc, char** argv) {
  // On Windows the narrow argv is in the ANSI code page; paths and file names are taken as UTF-8.
  const std::vector<std::string> args = Utf8Arguments(argc, argv);
  std::string server_dir;
  std::string config_file;
  bool as_json = false;
  bool strict = false;
  bool paths_from_stdin = false;
  bool bundled = true;
  bool show_matches = false;
  bool show_report = false;
  std::vector<std::string> item_files;
  std::vector<std::string> diff;
  std::vector<std::string> paths;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::fputs("qorvelle-check " QORVELLE_VERSION "\n", stdout);
      return 0;
    }
    if (arg == "--json") {
      as_json = true;
    } else if (arg == "--strict") {
      strict = true;
    } else if (arg == "--no-items") {
      bundled = false;
    } else if (arg == "--matches") {
      show_matches = true;
    } else if (arg == "--report") {
      show_report = true;
    } else if (arg == "--items" && i + 1 < args.size()) {
      item_files.push_back(args[++i]);
    } else if (arg == "--diff" && i + 2 < args.size()) {
      diff = {args[i + 1], args[i + 2]};
      i += 2;
    } else if ((arg == "--server-dir" || arg == "--config") && i + 1 < args.size()) {
      (arg == "--server-dir" ? server_dir : config_file) = args[++i];
    } else if (arg == "-") {
      paths_from_stdin = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage("unknown option or missing value: " + arg);
    } else {
      std::error_code ignored;
      if (std::filesystem::is_regular_file(std::filesystem::u8path(arg), ignored)) {
        return Usage("PATH " + arg + " names a file: did you mean --config " + arg + "?");
      }
      paths.push_back(arg);
    }
  }
  if (!server_dir.empty() && !config_file.empty()) {
    return Usage("give --server-dir or --config, not both");
  }
  if (!diff.empty() && (!server_dir.empty() || !config_file.empty() || !paths.empty() || paths_from_stdin ||
                        show_report || show_matches || strict)) {
    return Usage("--diff OLD NEW takes only --items, --no-items and --json besides");
  }
  const auto check_paths = [&paths]() -> std::optional<int> {
    for (const std::string& path : paths) {
      bool valid = true;
      standin::FromUtf8(path, &valid);
      if (!valid) {
        return Usage("PATH is not valid UTF-8: " + Quoted(path));
      }
    }
    return std::nullopt;
  };
  if (const std::optional<int> status = check_paths()) {
    return *status;
  }
  const std::vector<std::string> items = KnownItems(bundled, item_files);
  if (!diff.empty()) {
    return Diff(diff[0], diff[1], items, as_json);
  }

  std::optional<ScratchServer> scratch;
  const Loaded loaded = Load(server_dir, config_file, scratch);
  Report report;
  report.config = loaded.shown;
  report.outcome = loaded.outcome;
  report.error = loaded.error;
  report.load_lines = loaded.lines;
  report.known_items = items.size();
  report.show_matches = show_matches;
  report.show_report = show_report && !items.empty();

  if (report.outcome == "loaded") {
    std::ifstream in(std::filesystem::u8path(loaded.shown), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    report.findings = DocumentFindings(settings_document, bytes);
    EntryFindings(settings_document, grind_settings, report.findings);
  } else if (report.outcome == "not found") {
    report.findings.push_back(
        {"", std::nullopt,
         loaded.access_problem.value_or("the file cannot be opened") +
             ": the plugin logs \"config file not found\" and allows grinding of every item it judges"});
  }
  if (!items.empty()) {
    report.catalogue = MatchCatalogue(grind_settings, items);
    const std::vector<std::string> names = UniqueClassNames(items);
    for (const EntryMatches& entry : report.catalogue.entries) {
      if (!entry.items.empty() || entry.entry.substr(0, entry.entry.find('\0')).empty()) {
        continue;
      }
      std::string message = "matches none of the " + std::to_string(items.size()) + " known items";
      const std::vector<std::string> nearest = NearestClassNames(entry.entry, names);
      for (std::size_t i = 0; i < nearest.size(); ++i) {
        message += (i == 0 ? "; nearest known: " : ", ") + nearest[i];
      }
      message += " (for mod items not in the catalogue, pass them with --items)";
      report.findings.push_back({entry.list, entry.index, message});
    }
  }

  // Read after the load, so that the paths may come from a pipe that is still being written.
  if (paths_from_stdin) {
    for (std::string line; std::getline(std::cin, line);) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      if (!line.empty()) {
        paths.push_back(line);
      }
    }
    if (const std::optional<int> status = check_paths()) {
      return *status;
    }
  }
  report.verdicts.reserve(paths.size());
  for (const std::string& path : paths) {
    report.verdicts.push_back(Judge(path));
  }
  scratch.reset();

  report.status = report.outcome == "failed" || (report.outcome == "not found" && strict) ? 2
                  : report.findings.empty()                                               ? 0
                                                                                          : 1;
  if (as_json) {
    PrintJson(report, items);
  } else {
    PrintText(report, items);
  }
  return report.status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int status = Run(argc, argv);
    if (!StdoutWritten()) {
      std::cerr << "qorvelle-check: cannot write standard output\n";
      return 2;
    }
    return status;
  } catch (const std::exception& error) {
    std::cerr << "qorvelle-check: " << error.what() << "\n";
    return 2;
  }
}
