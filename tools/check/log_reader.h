// The host's log read line by line: the plugin's loads, its detour's state and each path's decision under each
// load, told apart by the plugin's own readers (OutcomeOfLoadLine, DetourLineOf, ReadDebugLine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "render.h"
#include "settings/settings_loader.h"
#include "text_index.h"

struct HostLogLine {
  std::string_view stamp;  // MM/DD/YY HH:MM
  std::string_view logger;
  std::string_view message;
};

// A load of the file the log shows: at a server's start, or a reload while it ran.
struct LoadSeen {
  std::string file;
  std::string stamp;
  bool at_start = false;
  LoadOutcome outcome = LoadOutcome::Loaded;
  std::string line;
  // Whether the AddItem detour was in place after it: the host's start line, the plugin's refusal and its warning
  // on a reload without one tell.
  bool detour = true;
  bool refused = false;
};

// One path decided under one load, counted.
// A decision made before any load its log file shows.
inline constexpr std::size_t kNoLoad = static_cast<std::size_t>(-1);

struct Decision {
  std::size_t load;  // index into the loads: the latest of the same log file, kNoLoad when it shows none before it
  std::string path;
  GrindRule rule;
  std::string first_stamp;
  std::size_t count = 0;
};

// "MM/DD/YY HH:MM [logger][level] message", the host's pattern; none for a line of another form.
std::optional<HostLogLine> ParseLogLine(std::string_view text);

// The host's log files in a folder, every part, oldest first: ArkApi_<pid>_<date>.5.log ... .1.log, then .log.
std::vector<std::filesystem::path> LogFilesIn(const std::filesystem::path& folder);

class LogReader {
 public:
  static constexpr std::size_t kOddShown = 5;
  // The start a log file belongs to: its own name, the older parts (NAME.1.log ...) that of NAME.log.
  static std::string StartOf(const std::string& name) {
    const std::size_t log = name.size() >= 4 ? name.size() - 4 : 0;
    if (name.compare(log, std::string::npos, ".log") != 0) {
      return name;
    }
    std::size_t dot = log;
    while (dot > 0 && name[dot - 1] >= '0' && name[dot - 1] <= '9') {
      --dot;
    }
    return dot < log && dot > 0 && name[dot - 1] == '.' ? name.substr(0, dot - 1) + ".log" : name;
  }

  std::vector<LoadSeen> loads;
  std::vector<Decision> decisions;
  // Each path's decision under each load: looked up by the line's own text, a string made only for a path new to it.
  TextIndex decision_at;
  std::size_t lines = 0;
  std::size_t plugin_lines = 0;
  std::size_t odd = 0;
  std::vector<std::string> odd_shown;
  std::vector<std::string> read;  // the files, in the order read

  // After the last line of all: the last load is settled as every other is at the next one.
  void End() { Settle(); }

  void ReadStream(std::istream& in, const std::string& name) {
    read.push_back(name);
    if (StartOf(name) != file_) {
      // Another file is another server start, or another server: nothing carries over. The older parts of one
      // start's file (NAME.1.log to NAME.5.log) are the same start.
      Settle();
      file_ = StartOf(name);
      unclaimed_.reset();
      current_.reset();
      first_of_file_ = loads.size();
    }
    // Blocks of the file, each line found with memchr: most lines are passed over by their logger's name alone.
    std::vector<char> block(std::size_t{1} << 20);
    std::string carried;  // a line's start from the block before
    bool too_long = false;
    std::size_t number = 0;
    while (in) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      const auto got = static_cast<std::size_t>(in.gcount());
      if (got == 0) {
        break;
      }
      const char* at = block.data();
      const char* const end = at + got;
      while (at < end) {
        const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* stop = newline == nullptr ? end : newline;
        if (carried.empty() && !too_long && newline != nullptr) {
          Line(name, ++number, std::string_view(at, static_cast<std::size_t>(stop - at)), false);
        } else if (carried.size() + static_cast<std::size_t>(stop - at) > kMaxLine) {
          too_long = true;
          carried.clear();
        } else if (!too_long) {
          carried.append(at, stop);
        }
        if (newline != nullptr && (!carried.empty() || too_long)) {
          Line(name, ++number, carried, too_long);
          carried.clear();
          too_long = false;
        }
        at = newline == nullptr ? end : newline + 1;
      }
    }
    if (!carried.empty() || too_long) {
      Line(name, ++number, carried, too_long);
    }
    if (in.bad()) {
      throw std::runtime_error("the log " + name + " could not be read to its end");
    }
  }

 private:
  // The load of this file no host start has claimed yet: the plugin logs its load inside Plugin_Init, and the host
  // its "Loaded plugin" line after Plugin_Init returns.
  std::optional<std::size_t> unclaimed_;
  std::optional<std::size_t> current_;  // this file's latest load
  std::string file_;
  std::size_t first_of_file_ = 0;

  // A file's first load that no host line claimed and that failed is the start that failed: the plugin's start
  // throws, so the host writes no line for it, and no detour is installed.
  void Settle() {
    if (unclaimed_ && *unclaimed_ == first_of_file_ && loads[*unclaimed_].outcome == LoadOutcome::Failed) {
      loads[*unclaimed_].at_start = true;
      loads[*unclaimed_].detour = false;
    }
  }

  void Odd(const std::string& name, std::size_t number, const std::string& why) {
    ++odd;
    if (odd_shown.size() < kOddShown) {
      odd_shown.push_back(name + ":" + std::to_string(number) + ": " + why);
    }
  }

  void Line(const std::string& name, std::size_t number, std::string_view text, bool too_long) {
    ++lines;
    if (too_long) {
      Odd(name, number, "longer than " + std::to_string(kMaxLine) + " bytes");
      return;
    }
    if (!text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    if (text.empty()) {
      return;
    }
    const std::optional<HostLogLine> line = ParseLogLine(text);
    if (!line) {
      Odd(name, number, Quoted(std::string(text.substr(0, 120))));
      return;
    }
    const std::string_view plugin = kPluginName;
    if (line->logger != plugin) {
      const std::string_view message = line->message;
      const bool started = (message.substr(0, 14) == "Loaded plugin " && message.substr(14, plugin.size()) == plugin &&
                            message.substr(14 + plugin.size(), 1) == " ") ||
                           (message.substr(0, 18) == "Reloaded plugin - " && message.substr(18) == plugin);
      if (started && unclaimed_) {
        loads[*unclaimed_].at_start = true;
        loads[*unclaimed_].detour = !loads[*unclaimed_].refused;
      }
      if (started) {
        unclaimed_.reset();
      }
      return;
    }
    ++plugin_lines;
    if (const std::optional<LoadOutcome> outcome = OutcomeOfLoadLine(line->message)) {
      Settle();
      unclaimed_ = loads.size();
      current_ = loads.size();
      loads.push_back({name, std::string(line->stamp), false, *outcome, std::string(line->message)});
      return;
    }
    if (const std::optional<DetourLine> detour = DetourLineOf(line->message)) {
      if (*detour == DetourLine::Refused && unclaimed_) {
        loads[*unclaimed_].refused = true;
      } else if (*detour == DetourLine::NotInstalled && current_) {
        loads[*current_].detour = false;
      }
      return;
    }
    if (const std::optional<DebugLineRead> decided = ReadDebugLine(line->message)) {
      // Another server's log, read before, never decided this one's items.
      const std::size_t load = current_.value_or(kNoLoad);
      const uint64_t hash = TextIndex::Hash(decided->path, load);
      std::optional<std::size_t> at = decision_at.Find(
          hash, [&](std::size_t i) { return decisions[i].load == load && decisions[i].path == decided->path; });
      if (!at) {
        at = decisions.size();
        decision_at.Insert(hash, *at);
        decisions.push_back({load, std::string(decided->path), decided->rule, std::string(line->stamp), 0});
      }
      ++decisions[*at].count;
    }
  }
};
