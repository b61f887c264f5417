// qorvelle-check: what the plugin will make of a config.json and of given items, before a live server sees it.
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

#include "findings.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "platform.h"
#include "scratch_server.h"
#include "settings/settings_loader.h"
#include "standin.h"
#include "verdict.h"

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
  --strict          a missing or unreadable file is an error (exit 2)

A file that is missing, or that is there but cannot be read (a folder, a FIFO,
no permission), is a finding: the plugin logs "config file not found" and
allows grinding of every item it judges. --config reads FILE where it is; the
tool makes only a scratch folder holding a link to it in the temp folder,
removed on every way out, an interrupt included.

Exit status: 0 the file loads and has no findings; 1 it has findings, or it is
missing or unreadable; 2 the plugin would fail to load it (or it is missing or
unreadable, with --strict), or the tool cannot work here (no usable temp or
working folder, standard output cannot be written); 64 usage: an unknown
option, a PATH that is not UTF-8, or a PATH that names an existing file (to
check a file, give it with --config).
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
  int status = 0;
};

void PrintJson(const Report& r) {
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
    json item = {{"path", v.path}, {"verdict", v.verdict}, {"reason", v.reason}};
    if (!v.list.empty()) {
      item["list"] = v.list;
      item["index"] = v.index;
      item["entry"] = v.entry;
    }
    report["verdicts"].push_back(item);
  }
  report["status"] = r.status;
  std::cout << report.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
}

void PrintText(const Report& r) {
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
}

int Run(int argc, char** argv) {
  std::string server_dir;
  std::string config_file;
  bool as_json = false;
  bool strict = false;
  bool paths_from_stdin = false;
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

  // --config: the file stays where it is; the plugin finds it through a link in
  // a server folder of our own, unless it already lies where the plugin looks.
  Report report;
  std::filesystem::path shown;
  std::optional<ScratchServer> scratch;
  if (!config_file.empty()) {
    shown = std::filesystem::u8path(config_file);
    const std::filesystem::path absolute = std::filesystem::absolute(shown).lexically_normal();
    const std::filesystem::path in_place = absolute.parent_path().parent_path().parent_path().parent_path();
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
  report.config = shown.generic_u8string();
  const std::optional<std::string> access_problem = AccessProblem(shown);

  standin::Reset();
  standin::SetRecording(false);
  standin::SetCurrentDir(server_dir);
  auto sink = std::make_shared<CaptureSink>();
  standin::LogSinks().push_back(sink);
  CreatePluginLog();

  report.outcome = "loaded";
  try {
    LoadSettings();
  } catch (const std::exception& e) {
    report.outcome = "failed";
    report.error = e.what();
  }
  if (!sink->lines.empty() && sink->lines[0].level == "warning" && report.outcome == "loaded") {
    report.outcome = "not found";
  }
  report.load_lines = sink->lines;

  if (report.outcome == "loaded") {
    std::ifstream in(shown, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    report.findings = DocumentFindings(settings_document, bytes);
    EntryFindings(settings_document, grind_settings, report.findings);
  } else if (report.outcome == "not found") {
    report.findings.push_back(
        {"", std::nullopt,
         access_problem.value_or("the file cannot be opened") +
             ": the plugin logs \"config file not found\" and allows grinding of every item it judges"});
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
                  : report.findings.empty()                                                ? 0
                                                                                           : 1;
  if (as_json) {
    PrintJson(report);
  } else {
    PrintText(report);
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
