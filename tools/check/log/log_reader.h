// The host's log read line by line: the plugin's loads, its detour's state and each path's decision under each
// load, told apart by the plugin's own readers (OutcomeOfLoadLine, DetourLineOf, ReadDebugLine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "findings/findings.h"
#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "judge/catalogue.h"
#include "log/log_line.h"
#include "log/log_scan.h"
#include "log/plugin_log.h"
#include "log/text_index.h"
#include "settings/settings_loader.h"

// What ran the load: the plugin's start (at the server's start, in the host's automatic update, or by plugins.load)
// or a reload command while it ran.
enum class LoadHow { Start, Update, CommandLoad, Reload };
// "start", "update", "plugins.load", "reload".
const char* LoadHowName(LoadHow how);

// A load of the file the log shows: at a server's start, or a reload while it ran.
struct LoadSeen {
  std::string file;
  std::string stamp;
  bool at_start = false;  // the plugin's start loaded it (any LoadHow but Reload)
  LoadOutcome outcome = LoadOutcome::Loaded;
  std::string line;
  // Whether the AddItem detour was in place after it: the host's start line, the plugin's refusal and its warning
  // on a reload without one tell.
  bool detour = true;
  bool refused = false;
  LoadHow how = LoadHow::Reload;
  // A start the host recorded: false after a start that threw (the plugin stays loaded, untracked: no update, no
  // plugins.unload reaches it until plugins.load starts it again).
  bool tracked = true;
  std::string unloaded;  // the time the host unloaded the plugin after this load (plugins.unload, an update)
  std::string ended;     // the host's critical line when it ended the process after this load
};

// What the load left the server with, in words: the detour, and whether the host still had the plugin after it.
std::string LoadStateWords(const LoadSeen& seen);

// One path decided by one rule, counted over every load that decided it so: memory grows with the distinct paths,
// not with the loads times the paths.
// A decision made before any load its log file shows.
inline constexpr std::size_t kNoLoad = static_cast<std::size_t>(-1);

struct Decision {
  // Index into the loads of the first that decided it (the latest of its log file then), kNoLoad when its file
  // showed none before it.
  std::size_t load;
  std::string path;
  GrindRule rule;
  std::string first_stamp;
  std::size_t count = 0;
  std::size_t loads = 1;  // the loads that decided it so, the first among them
  std::size_t last_load = kNoLoad;
};

class LogReader {
 public:
  static constexpr std::size_t kOddShown = 5;
  std::vector<LoadSeen> loads;
  std::vector<Decision> decisions;
  // Each path's decision by each rule: looked up by the line's own text, a string made only for a path new to it.
  TextIndex decision_at;
  std::size_t lines = 0;
  std::size_t plugin_lines = 0;
  std::size_t odd = 0;
  std::vector<std::string> odd_shown;
  // Lines whose time is earlier than the line before them in the same start (another server's lines interleaved, or
  // a clock set back), among the lines read in order: counted, the first said.
  std::size_t backwards = 0;
  std::string first_backwards;
  std::vector<std::string> read;  // the files, in the order read

  // After the last line of all: the last load is settled as every other is at the next one, and each load learns the
  // next load of its own start.
  void End();
  // For each load, the next load of the same start (the same log file and its parts), kNoLoad when none follows.
  std::vector<std::size_t> next_of_start;

  // Lines are read in blocks of `block` bytes, each block's lines on up to `threads` threads (tests set both
  // small, to reach every boundary with a short log).
  // With `size` (a file's size when it was opened), no more than that is read, however the file grows meanwhile, and
  // a small file takes blocks no larger than itself.
  void ReadStream(std::istream& in, const std::string& name, std::optional<std::uint64_t> size = std::nullopt);
  // Small enough that a block just read is still in the caches when it is scanned: 8 MiB ran one core 9 % and all
  // fifteen 12 % faster than 32 MiB.
  std::size_t block = std::size_t{8} << 20;
  unsigned threads = 1;
  std::size_t least_part = std::size_t{1} << 20;

 private:
  // The load of this file no host start has claimed yet: the plugin logs its load inside Plugin_Init, and the host
  // its "Loaded plugin" line after Plugin_Init returns.
  std::optional<std::size_t> unclaimed_;
  std::optional<std::size_t> current_;  // this file's latest load
  bool updating_ = false;               // inside the host's update round: the next start is the update's
  std::optional<std::size_t> ended_;    // the load whose critical line was the line before
  std::string last_time_;               // the latest time read in order in this start, as YYMMDDhhmm
  std::string last_stamp_;
  // A line's time against the one before it in the same start.
  void TimeOf(const std::string& name, std::size_t number, std::string_view stamp);
  std::string file_;
  std::size_t first_of_file_ = 0;

  // A file's first load that no host line claimed and that failed is the start that failed: the plugin's start
  // throws, so the host writes no line for it, and no detour is installed.
  void Settle() {
    if (unclaimed_ && *unclaimed_ == first_of_file_ && loads[*unclaimed_].outcome == LoadOutcome::Failed) {
      loads[*unclaimed_].at_start = true;
      loads[*unclaimed_].how = LoadHow::Start;
      loads[*unclaimed_].tracked = false;
      loads[*unclaimed_].detour = false;
    }
  }

  void Odd(const std::string& name, std::size_t number, const std::string& why) {
    ++odd;
    if (odd_shown.size() < kOddShown) {
      odd_shown.push_back(name + ":" + std::to_string(number) + ": " + why);
    }
  }

  void Line(const std::string& name, std::size_t number, std::string_view text);
  // What a line of the host's says of this file's loads.
  void HostLine(const LogLineRead& line);
  // A path's item lines under the latest load.
  void Count(const ItemCount& item);
  void Tally(const std::vector<LogScanner::Tallied>& tallied);
};
