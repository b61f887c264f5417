// qorvelle-check: what the plugin will make of a config.json and of given items, before a live server sees it.
#include <algorithm>
#include <cctype>
#include <cstdint>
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
#include <random>
#include <string>
#include <vector>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>
#include <nlohmann/json.hpp>

#include "grinding/grind_rules.h"
#include "platform.h"
#include "settings/settings_loader.h"
#include "log/plugin_log.h"
#include "standin.h"

namespace {

using nlohmann::json;

const char kHelp[] = R"(usage: qorvelle-check [--server-dir DIR | --config FILE] [--json] [--strict] [PATH ...]

Loads a Qorvelle config.json with the plugin's own loader, on the stand-in host,
and says what the plugin will make of it: the load's outcome and log lines, the
lists and Debug as loaded, what the plugin accepts without a word (findings), and
for each PATH (a blueprint path, UTF-8; "-" reads them one a line from standard
input) the verdict, the list and entry that decided it, and why.

  --server-dir DIR  the server folder: DIR/ArkApi/Plugins/Qorvelle/config.json
                    (default: the working directory)
  --config FILE     that file instead, read as the plugin would read it there
  --json            one JSON document with the same content, for scripts
  --strict          a missing file is an error

Exit status: 0 the file loads and has no findings; 1 it loads with findings;
2 the plugin would fail to load it (or it is missing, with --strict); 64 usage.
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

struct Finding {
  std::string key;
  std::optional<std::size_t> index;
  std::string message;
};

struct Verdict {
  std::string path;
  std::string verdict;
  std::string list;  // empty when no entry decided it
  std::size_t index = 0;
  std::string entry;
  std::string reason;
};

std::string Quoted(const std::string& text) { return json(text).dump(-1, ' ', false, json::error_handler_t::replace); }

// "a number", "an object", "null", ... for a sentence.
std::string KindName(const json& value) {
  if (value.is_null()) {
    return "null";
  }
  const std::string name = value.is_number() ? "number" : value.type_name();
  return (name == "object" || name == "array" ? "an " : "a ") + name;
}

// Everything the plugin takes in silence, from the document it read and the file's bytes.
std::vector<Finding> FindingsOf(const json& document, const std::string& bytes) {
  std::vector<Finding> findings;
  if (!document.is_object()) {
    findings.push_back(
        {"", std::nullopt,
         "the top-level value is " + KindName(document) + ", not an object: nothing is read, all lists stay empty"});
  }

  // nlohmann's own parser, strictly this time: its callback sees each top-level
  // key, and a strict failure after a good load can only be trailing text.
  std::map<std::string, int> top_level_keys;
  const auto callback = [&](int depth, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::key && depth == 1) {
      ++top_level_keys[parsed.get<std::string>()];
    }
    return true;
  };
  if (json::parse(bytes, callback, false).is_discarded()) {
    findings.push_back({"", std::nullopt, "text follows the first JSON value: the plugin never reads it"});
  }
  for (const auto& [key, count] : top_level_keys) {
    if (count > 1 && document.is_object()) {
      findings.push_back({key, std::nullopt, "appears " + std::to_string(count) + " times: only the last one counts"});
    }
  }

  if (document.is_object()) {
    for (const auto& item : document.items()) {
      const std::string& key = item.key();
      if (key == "Debug" || std::find(std::begin(kListKeys), std::end(kListKeys), key) != std::end(kListKeys)) {
        continue;
      }
      std::string known;
      for (const char* name : {"Debug", "Whitelist", "Blacklist", "IgnoreList"}) {
        std::string a = key;
        std::string b = name;
        std::transform(a.begin(), a.end(), a.begin(), [](unsigned char c) { return std::tolower(c); });
        std::transform(b.begin(), b.end(), b.begin(), [](unsigned char c) { return std::tolower(c); });
        if (a == b) {
          known = name;
        }
      }
      findings.push_back({key, std::nullopt,
                          known.empty() ? "unknown key: the plugin ignores it"
                                        : "differs from \"" + known + "\" only in case: the plugin ignores it"});
    }
    for (const char* key : kListKeys) {
      if (document.contains(key) && !document.at(key).is_array()) {
        findings.push_back(
            {key, std::nullopt,
             "is " + KindName(document.at(key)) + ", not an array: the plugin ignores it and " + key + " stays empty"});
      }
    }
  }
  return findings;
}

// Findings about the entries, from the lists as loaded and the arrays they came from.
void EntryFindings(const json& document, std::vector<Finding>& findings) {
  if (!document.is_object()) {
    return;
  }
  const std::map<std::string, const std::vector<std::string>*> lists = {{"Whitelist", &grind_settings.whitelist},
                                                                        {"Blacklist", &grind_settings.blacklist},
                                                                        {"IgnoreList", &grind_settings.ignore_list}};
  const std::map<std::string, std::string> every_item = {
      {"Whitelist", "every item no blacklist entry matches becomes grindable"},
      {"Blacklist", "every item is prevented from grinding"},
      {"IgnoreList", "every item no blacklist entry matches keeps the game's own setting"}};
  for (const char* key : kListKeys) {
    if (!document.contains(key) || !document.at(key).is_array()) {
      continue;
    }
    const json& array = document.at(key);
    std::map<std::string, std::size_t> first_seen;
    for (std::size_t i = 0; i < array.size(); ++i) {
      if (!array[i].is_string()) {
        findings.push_back({key, i, "is " + KindName(array[i]) + ", not a string: skipped"});
        continue;
      }
      const std::string entry = array[i].get<std::string>();
      const std::string counted = entry.substr(0, entry.find('\0'));
      if (counted.empty()) {
        findings.push_back({key, i,
                            std::string(entry.empty() ? "is empty" : "begins with a NUL") +
                                ": it matches every item, so " + every_item.at(key)});
      } else if (counted.size() != entry.size()) {
        findings.push_back({key, i, "holds a NUL: only " + Quoted(counted) + " before it counts"});
      }
      const auto [seen, inserted] = first_seen.emplace(entry, i);
      if (!inserted) {
        findings.push_back({key, i, "repeats entry " + std::to_string(seen->second) + ": it changes nothing"});
      }
      if (std::string(key) != "Blacklist") {
        // The plugin's own matcher: does a blacklist entry occur inside this one?
        const FString as_path = standin::HostString(standin::FromUtf8(counted));
        const std::vector<std::string>& blacklist = grind_settings.blacklist;
        for (std::size_t b = 0; b < blacklist.size(); ++b) {
          if (!counted.empty() && EntryMatchesPath(blacklist[b], as_path)) {
            findings.push_back({key, i,
                                "contains Blacklist entry " + std::to_string(b) + " " + Quoted(blacklist[b]) +
                                    ": every item it matches is blacklisted first, so it never takes effect"});
            break;
          }
        }
      }
    }
  }
  if (!lists.at("Whitelist")->empty() && !lists.at("IgnoreList")->empty()) {
    findings.push_back({"IgnoreList", std::nullopt, "is unused while Whitelist has entries"});
  }
}

Verdict Judge(const std::string& path_utf8) {
  const FString path = standin::HostString(standin::FromUtf8(path_utf8));
  Verdict v;
  v.path = path_utf8;
  const auto first_match = [&](const char* key, const std::vector<std::string>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (EntryMatchesPath(list[i], path)) {
        v.list = key;
        v.index = i;
        v.entry = list[i];
        return true;
      }
    }
    return false;
  };
  const GrindVerdict verdict = EvaluateGrindRules(path, [] { return false; });
  if (first_match("Blacklist", grind_settings.blacklist)) {
    v.reason = "a Blacklist entry matches: grinding is prevented";
  } else if (!grind_settings.whitelist.empty()) {
    v.reason = first_match("Whitelist", grind_settings.whitelist)
                   ? "a Whitelist entry matches: grinding is allowed"
                   : "no Whitelist entry matches while Whitelist has entries: the game's own setting stays";
  } else {
    v.reason = first_match("IgnoreList", grind_settings.ignore_list)
                   ? "an IgnoreList entry matches: the game's own setting stays"
                   : "no entry matches while Whitelist is empty: grinding is allowed";
  }
  v.verdict = verdict == GrindVerdict::ForcePrevent ? "ForcePrevent"
              : verdict == GrindVerdict::Allow      ? "Allow"
                                                    : "Unchanged";
  return v;
}

int Usage(const std::string& message) {
  std::cerr << "qorvelle-check: " << message << "\n(see qorvelle-check --help)\n";
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  std::string server_dir;
  std::string config_file;
  bool as_json = false;
  bool strict = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--json") {
      as_json = true;
    } else if (arg == "--strict") {
      strict = true;
    } else if ((arg == "--server-dir" || arg == "--config") && i + 1 < argc) {
      (arg == "--server-dir" ? server_dir : config_file) = argv[++i];
    } else if (arg == "-") {
      for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') {
          line.pop_back();
        }
        if (!line.empty()) {
          paths.push_back(line);
        }
      }
    } else if (arg.rfind("--", 0) == 0) {
      return Usage("unknown option or missing value: " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (!server_dir.empty() && !config_file.empty()) {
    return Usage("give --server-dir or --config, not both");
  }

  // --config: the file's bytes where the plugin would look for them, in a folder of our own.
  std::error_code ignored;
  std::filesystem::path scratch;
  std::filesystem::path shown;
  if (!config_file.empty()) {
    shown = std::filesystem::u8path(config_file);
    scratch = std::filesystem::temp_directory_path() / ("qorvelle-check-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(scratch / "ArkApi/Plugins/Qorvelle");
    if (std::filesystem::is_regular_file(shown, ignored)) {
      std::filesystem::copy_file(shown, scratch / "ArkApi/Plugins/Qorvelle/config.json", ignored);
    }
    server_dir = scratch.generic_u8string();
  } else {
    server_dir = server_dir.empty() ? std::filesystem::current_path().generic_u8string()
                                    : std::filesystem::absolute(std::filesystem::u8path(server_dir)).generic_u8string();
    shown = std::filesystem::u8path(server_dir) / "ArkApi/Plugins/Qorvelle/config.json";
  }

  standin::Reset();
  standin::SetRecording(false);
  standin::SetCurrentDir(server_dir);
  auto sink = std::make_shared<CaptureSink>();
  standin::LogSinks().push_back(sink);
  CreatePluginLog();

  std::string outcome = "loaded";
  std::string error;
  try {
    LoadSettings();
  } catch (const std::exception& e) {
    outcome = "failed";
    error = e.what();
  }
  if (!sink->lines.empty() && sink->lines[0].level == "warning" && outcome == "loaded") {
    outcome = "not found";
  }
  const std::vector<LogLine> load_lines = sink->lines;

  std::vector<Finding> findings;
  if (outcome == "loaded") {
    std::ifstream in(std::filesystem::u8path(server_dir) / "ArkApi/Plugins/Qorvelle/config.json", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    findings = FindingsOf(settings_document, bytes);
    EntryFindings(settings_document, findings);
  }
  std::vector<Verdict> verdicts;
  verdicts.reserve(paths.size());
  for (const std::string& path : paths) {
    verdicts.push_back(Judge(path));
  }
  if (!scratch.empty()) {
    std::filesystem::remove_all(scratch, ignored);
  }

  const int status = outcome == "failed" || (outcome == "not found" && strict) ? 2 : findings.empty() ? 0 : 1;

  if (as_json) {
    json report;
    report["config"] = shown.generic_u8string();
    report["load"] = {{"outcome", outcome}, {"log", json::array()}};
    if (!error.empty()) {
      report["load"]["error"] = error;
    }
    for (const LogLine& line : load_lines) {
      report["load"]["log"].push_back({{"level", line.level}, {"message", line.message}});
    }
    report["debug"] = grind_settings.debug;
    report["lists"] = {{"Whitelist", grind_settings.whitelist},
                       {"Blacklist", grind_settings.blacklist},
                       {"IgnoreList", grind_settings.ignore_list}};
    report["findings"] = json::array();
    for (const Finding& f : findings) {
      json item = {{"key", f.key}, {"message", f.message}};
      if (f.index) {
        item["index"] = *f.index;
      }
      report["findings"].push_back(item);
    }
    report["verdicts"] = json::array();
    for (const Verdict& v : verdicts) {
      json item = {{"path", v.path}, {"verdict", v.verdict}, {"reason", v.reason}};
      if (!v.list.empty()) {
        item["list"] = v.list;
        item["index"] = v.index;
        item["entry"] = v.entry;
      }
      report["verdicts"].push_back(item);
    }
    report["status"] = status;
    std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return status;
  }

  const bool colour = StdoutIsTerminal();
  const auto paint = [colour](const char* code, const std::string& text) {
    return colour ? std::string("\033[") + code + "m" + text + "\033[0m" : text;
  };
  std::cout << "config: " << shown.generic_u8string() << "\n";
  std::cout << "load: " << paint(outcome == "failed" ? "31" : outcome == "loaded" ? "32" : "33", outcome) << "\n";
  for (const LogLine& line : load_lines) {
    std::cout << "  [" << line.level << "] " << line.message << "\n";
  }
  std::cout << "Debug: " << (grind_settings.debug ? "true" : "false") << "\n";
  const std::map<std::string, const std::vector<std::string>*> lists = {{"Whitelist", &grind_settings.whitelist},
                                                                        {"Blacklist", &grind_settings.blacklist},
                                                                        {"IgnoreList", &grind_settings.ignore_list}};
  for (const char* key : kListKeys) {
    const std::vector<std::string>& list = *lists.at(key);
    std::cout << key << ": " << list.size() << (list.size() == 1 ? " entry" : " entries") << "\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::cout << "  " << i << ": " << Quoted(list[i]) << "\n";
    }
  }
  std::cout << "findings: " << findings.size() << "\n";
  for (const Finding& f : findings) {
    const std::string where = f.key.empty() ? "file" : f.key + (f.index ? "[" + std::to_string(*f.index) + "]" : "");
    std::cout << "  " << paint("33", where) << ": " << f.message << "\n";
  }
  for (const Verdict& v : verdicts) {
    std::cout << "item " << v.path << "\n  " << paint(v.verdict == "ForcePrevent" ? "31" : "32", v.verdict);
    if (!v.list.empty()) {
      std::cout << " by " << v.list << "[" << v.index << "] " << Quoted(v.entry);
    }
    std::cout << ": " << v.reason << "\n";
  }
  return status;
}
