// The host's log read back: the plugin's own lines told apart by the plugin's own readers (OutcomeOfLoadLine,
// ReadDebugLine), each decision held against the checked file with the plugin's rules.
#include "host_log.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "catalogue.h"
#include "findings.h"
#include "grinding/add_item_detour.h"
#include "log/plugin_log.h"
#include "render.h"
#include "settings/settings_loader.h"
#include "text_index.h"
#include "utf8_path.h"
#include "verdict.h"

using nlohmann::json;

namespace {

// Replays host logs into loads and decisions, then compares each decision with what the checked
// file would decide now. ReadHostLogs hands standard input and each log file to one LogReader,
// whose ReadStream cuts the bytes into lines and whose Line sorts them into host start lines, load
// lines, detour lines and decisions. Loads and decisions are only appended and refer to each other
// by index, so reading order decides which load a decision falls under. End has to follow the last
// stream, because a load may be recognised as a failed start only then. The result is printed as
// JSON or text, with status 0 for agreement, 1 for a disagreement and 2 for an input or output
// failure.
constexpr std::size_t kOddShown = 5;

// Views into the text given to Parse, which for a log is the read buffer or the carried line. They
// die when that memory is reused, so whatever LogReader keeps is copied into a std::string first.
struct LogLine {
  std::string_view stamp;  // MM/DD/YY HH:MM
  std::string_view logger;
  std::string_view message;
};

// A load of the file the log shows: at a server's start, or a reload while it ran.
struct LoadSeen {
  std::string file;
  std::string stamp;
  // Stays false for a reload. Line sets it when a host start line claims the load, and Settle sets
  // it for a failed start.
  bool at_start = false;
  LoadOutcome outcome = LoadOutcome::Loaded;
  std::string line;
  // Whether the AddItem detour was in place after it: the host's start line, the plugin's refusal and its warning
  // on a reload without one tell.
  bool detour = true;
  // Remembered apart from `detour` because the refusal is logged before the host's start line.
  // When that line claims the load, `detour` becomes the opposite of this flag.
  bool refused = false;
};

// One path decided under one load, counted.
struct Decision {
  std::size_t load;  // index into the loads; the first load of all when the log shows none before it
  std::string path;
  // Taken from the first line for this path and load; later lines raise the count and leave the
  // rule and the stamp as they are.
  GrindRule rule;
  std::string first_stamp;
  // Starts at 0 because Line raises it after both the insert and the lookup, so the first sighting
  // ends at 1.
  std::size_t count = 0;
};

// "MM/DD/YY HH:MM [logger][level] message", the host's pattern.
std::optional<LogLine> Parse(std::string_view text) {
  // Reads without a bounds check, so the size test has to come first in the condition below. Only
  // the shape is tested, not the range: 99/99/99 99:99 passes.
  const auto digits = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  // The fixed part, "MM/DD/YY HH:MM [", fills positions 0 to 15, and the "][" after the logger
  // needs two more, hence 18.
  if (text.size() < 18 || !digits(0) || !digits(1) || text[2] != '/' || !digits(3) || !digits(4) || text[5] != '/' ||
      !digits(6) || !digits(7) || text[8] != ' ' || !digits(9) || !digits(10) || text[11] != ':' || !digits(12) ||
      !digits(13) || text[14] != ' ' || text[15] != '[') {
    return std::nullopt;
  }
  const std::size_t logger_end = text.find("][", 16);
  if (logger_end == std::string_view::npos) {
    return std::nullopt;
  }
  // The first "] " after the level ends the header, so a message may hold brackets itself:
  // "[X][info] a] b" gives the message "a] b".
  const std::size_t level_end = text.find("] ", logger_end + 2);
  if (level_end == std::string_view::npos) {
    return std::nullopt;
  }
  LogLine line;
  line.stamp = text.substr(0, 14);
  line.logger = text.substr(16, logger_end - 16);
  line.message = text.substr(level_end + 2);
  return line;
}

// The host's log files in a folder, every part, oldest first: ArkApi_<pid>_<date>.5.log ... .1.log, then .log.
std::vector<std::filesystem::path> LogFilesIn(const std::filesystem::path& folder) {
  // Outer key: the file name less its part number and ".log". Inner key: the part number negated,
  // so that a map's ascending order puts the oldest part first. Different starts follow one
  // another by name.
  std::map<std::string, std::map<int, std::filesystem::path>, std::less<>> starts;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty range instead of an
  // exception, and the caller then reports that it holds no host log.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = Utf8(entry.path().filename());
    // 11 is the length of "ArkApi_" plus ".log"; the test also keeps the subtraction of 4 from
    // wrapping below zero.
    if (name.rfind("ArkApi_", 0) != 0 || name.size() < 11 || name.compare(name.size() - 4, 4, ".log") != 0) {
      continue;
    }
    std::string base = name.substr(0, name.size() - 4);
    int part = 0;
    const std::size_t dot = base.rfind('.');
    // Only an all-digit tail after the last dot is a part number: "ArkApi_7_x.3.log" gives base
    // "ArkApi_7_x" and part 3, while "ArkApi_7_x.log" keeps its base and part 0.
    if (dot != std::string::npos && dot + 1 < base.size() &&
        base.find_first_not_of("0123456789", dot + 1) == std::string::npos) {
      part = std::stoi(base.substr(dot + 1));
      base.erase(dot);
    }
    // Parts 5, 1 and 0 become keys -5, -1 and 0, so the file still being written to comes last.
    starts[base][-part] = entry.path();
  }
  std::vector<std::filesystem::path> files;
  for (const auto& [base, parts] : starts) {
    for (const auto& [order, path] : parts) {
      files.push_back(path);
    }
  }
  return files;
}

// Heterogeneous lookup: a path found by the line's own view, with no string made for it.

class LogReader {
 public:
  std::vector<LoadSeen> loads;
  // Append-only, since decision_at stores positions in this vector; erasing or reordering an
  // element would make the index point at the wrong decision.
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

  // Reads one stream to its end and passes each line to Line. Call it in log order, older parts
  // first: a load at the end of NAME.1.log can then still be claimed by the host line that opens
  // NAME.log.
  void ReadStream(std::istream& in, const std::string& name) {
    read.push_back(name);
    if (StartOf(name) != file_) {
      // Another file is another server start, or another server: nothing carries over. The older parts of one
      // start's file (NAME.1.log to NAME.5.log) are the same start.
      Settle();
      // Settle has to run before this, as it still needs the previous file's unclaimed_ and
      // first_of_file_.
      file_ = StartOf(name);
      unclaimed_.reset();
      // The index the next load will get, which lets Settle tell a file's first load from a later
      // reload.
      first_of_file_ = loads.size();
    }
    // Blocks of the file, each line found with memchr: most lines are passed over by their logger's name alone.
    std::vector<char> block(std::size_t{1} << 20);
    std::string carried;  // a line's start from the block before
    // Set once a carried line outgrows the bound; the rest of that line is then dropped up to its
    // newline.
    bool too_long = false;
    std::size_t number = 0;
    while (in) {
      in.read(block.data(), static_cast<std::streamsize>(block.size()));
      // The last read usually comes up short and sets the stream's fail state, yet its bytes are
      // in the block. The count, not the state, decides whether there is something to process.
      const auto got = static_cast<std::size_t>(in.gcount());
      if (got == 0) {
        break;
      }
      const char* at = block.data();
      const char* const end = at + got;
      while (at < end) {
        const auto* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char* stop = newline == nullptr ? end : newline;
        // The common case: the line lies whole in this block and is passed as a view, with no
        // copy. The too_long test matters here, or the tail of an overlong line would be read as a
        // line of its own.
        if (carried.empty() && !too_long && newline != nullptr) {
          Line(name, ++number, std::string_view(at, static_cast<std::size_t>(stop - at)), false);
        } else if (carried.size() + static_cast<std::size_t>(stop - at) > kMaxLine) {
          // Tested before appending, so `carried` never holds more than kMaxLine bytes however
          // long the line runs on.
          too_long = true;
          carried.clear();
        } else if (!too_long) {
          carried.append(at, stop);
        }
        // Finishes a line begun in an earlier block. After the direct path above both conditions
        // are false, so no line is counted twice.
        if (newline != nullptr && (!carried.empty() || too_long)) {
          Line(name, ++number, carried, too_long);
          carried.clear();
          too_long = false;
        }
        at = newline == nullptr ? end : newline + 1;
      }
    }
    // A last line without a newline is still a line, as when the log is copied while the server
    // writes to it.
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
  std::string file_;
  std::size_t first_of_file_ = 0;

  // Maps a rotated part to the name of its start's current file: "ArkApi_7.5.log" gives
  // "ArkApi_7.log". "ArkApi_7.log" stays as it is, because its digits follow "_" and not a dot,
  // and so does a name without ".log", such as "standard input".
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

  // A file's first load that no host line claimed and that failed is the start that failed: the plugin's start
  // throws, so the host writes no line for it, and no detour is installed.
  void Settle() {
    // Being the file's first load is what separates a failed start from a failed reload, which
    // keeps at_start false. Running this twice is harmless, as it writes the same values again.
    if (unclaimed_ && *unclaimed_ == first_of_file_ && loads[*unclaimed_].outcome == LoadOutcome::Failed) {
      loads[*unclaimed_].at_start = true;
      loads[*unclaimed_].detour = false;
    }
  }

  void Odd(const std::string& name, std::size_t number, const std::string& why) {
    ++odd;
    // The count above goes on past the limit; only the examples kept for the report are bounded.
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
    const std::optional<LogLine> line = Parse(text);
    if (!line) {
      Odd(name, number, Quoted(std::string(text.substr(0, 120))));
      return;
    }
    const std::string_view plugin = kPluginName;
    if (line->logger != plugin) {
      const std::string_view message = line->message;
      // Each substr is reached only after the text before it has matched, so its offset cannot
      // pass the message's end. The space required after the name keeps out another plugin whose
      // name merely begins with this one's.
      const bool started = (message.substr(0, 14) == "Loaded plugin " && message.substr(14, plugin.size()) == plugin &&
                            message.substr(14 + plugin.size(), 1) == " ") ||
                           (message.substr(0, 18) == "Reloaded plugin - " && message.substr(18) == plugin);
      if (started && unclaimed_) {
        loads[*unclaimed_].at_start = true;
        loads[*unclaimed_].detour = !loads[*unclaimed_].refused;
      }
      if (started) {
        // Claimed once: without this, a later start line of the host would mark the same load
        // again and overwrite its detour state.
        unclaimed_.reset();
      }
      return;
    }
    ++plugin_lines;
    if (const std::optional<LoadOutcome> outcome = OutcomeOfLoadLine(line->message)) {
      // Must come before unclaimed_ is overwritten, or a failed first load would never be
      // recognised as a failed start.
      Settle();
      // The size before the push is the index the new load is about to get.
      unclaimed_ = loads.size();
      loads.push_back({name, std::string(line->stamp), false, *outcome, std::string(line->message)});
      return;
    }
    if (const std::optional<DetourLine> detour = DetourLineOf(line->message)) {
      // A refusal is held back until the host's start line confirms the start, whereas a reload
      // without a detour gets no such line and is marked at once.
      if (*detour == DetourLine::Refused && unclaimed_) {
        loads[*unclaimed_].refused = true;
      } else if (*detour == DetourLine::NotInstalled && !loads.empty()) {
        loads.back().detour = false;
      }
      return;
    }
    if (const std::optional<DebugLineRead> decided = ReadDebugLine(line->message)) {
      const std::size_t load = loads.empty() ? 0 : loads.size() - 1;
      const uint64_t hash = TextIndex::Hash(decided->path, load);
      // The hash only narrows the search; load and path are compared in full because two keys may
      // share a hash.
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

const char* OutcomeWords(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::Loaded: return "loaded the file";
    case LoadOutcome::Missing: return "found no file (every list empty)";
    case LoadOutcome::Unreadable: return "could not read the file (every list empty)";
    case LoadOutcome::Failed: break;
  }
  return "failed to load the file (every list empty)";
}

// Why the server decided otherwise than the file does, as far as the log shows it.
std::string Why(const LogReader& log, std::size_t load) {
  // Checked first, because decisions read without a load carry index 0, which would point past the
  // end of an empty vector.
  if (log.loads.empty()) {
    return "the log shows no load before it: the server ran a file this log does not show";
  }
  const LoadSeen& seen = log.loads[load];
  if (seen.outcome != LoadOutcome::Loaded) {
    return std::string(seen.at_start ? "the start" : "the reload") + " at " + seen.stamp + " " +
           OutcomeWords(seen.outcome) +
           (seen.at_start ? "; a server that started so judges nothing until a restart" : "");
  }
  // With no later load in the log, the file this decision came from should still be the one in
  // use, so the difference lies in the file being checked.
  if (load + 1 == log.loads.size()) {
    return "the server has loaded no file since " + seen.stamp +
           ": it runs another file than this one, or this one was edited and not reloaded";
  }
  // A later load exists here, so the index is in range: for a decision under load 1 of 0 to 2, the
  // stamp is that of load 2.
  return "the server ran another file then: the log shows it loaded again at " + log.loads[load + 1].stamp +
         ", after this";
}

}  // namespace

int ReadHostLogs(const LogRequest& request, const Loaded& loaded, const std::vector<std::string>& items) {
  LogReader log;
  try {
    for (const std::string& file : request.files) {
      if (file == "-") {
        log.ReadStream(std::cin, "standard input");
        continue;
      }
      const std::filesystem::path path = PathFromUtf8(file);
      std::error_code error;
      // The type is asked before anything is opened, since opening a FIFO that has no writer would
      // block.
      const std::filesystem::file_type type = std::filesystem::status(path, error).type();
      std::vector<std::filesystem::path> parts;
      if (type == std::filesystem::file_type::directory) {
        parts = LogFilesIn(path);
        if (parts.empty()) {
          throw std::runtime_error("the folder " + file + " holds no host log (ArkApi_*.log)");
        }
      } else if (type == std::filesystem::file_type::regular) {
        parts.push_back(path);
      } else if (type == std::filesystem::file_type::not_found) {
        throw std::runtime_error("there is no log at " + file);
      } else {
        throw std::runtime_error("the log " + file + " is " +
                                 (type == std::filesystem::file_type::fifo ? "a FIFO" : "a device") + ", not a file");
      }
      for (const std::filesystem::path& part : parts) {
        std::ifstream in(part, std::ios::binary);
        if (!in.is_open()) {
          throw std::runtime_error("cannot read the log " + GenericUtf8(part));
        }
        log.ReadStream(in, GenericUtf8(part));
      }
    }
    // Needed before the loads are reported: it may still turn the last one into a failed start
    // without a detour.
    log.End();
  } catch (const std::exception& error) {
    std::cerr << "qorvelle-check: --log: " << error.what() << "\n";
    // A JSON caller gets an object on standard output even on failure, with the status repeated in
    // it.
    if (request.as_json) {
      std::cout << json({{"error", error.what()}, {"status", 2}}).dump(2) << "\n";
    }
    return 2;
  }

  const Judged judged = loaded.Judging();
  const std::set<std::string> known(items.begin(), items.end());
  // Pointers into log.decisions, valid because nothing is added to that vector once reading has
  // ended.
  std::vector<const Decision*> disagree;
  std::vector<const Decision*> narrowed;
  std::set<std::string> unknown;
  for (const Decision& d : log.decisions) {
    // The "?" may stand for a character the log could not hold, so the path judged by the server
    // is unknown. Such a path is neither compared nor listed as missing from the catalogue.
    if (d.path.find('?') != std::string::npos) {
      narrowed.push_back(&d);
      continue;
    }
    if (known.count(d.path) == 0) {
      unknown.insert(d.path);
    }
    // Verdicts are compared, not rules: if another rule of the file now leads to the same verdict,
    // that is no disagreement.
    if (Judge(judged, d.path).verdict != RuleInfo(d.rule).verdict) {
      disagree.push_back(&d);
    }
  }
  // Written before the report, so a failure returns 2 without a report that looks complete. With
  // no unknown paths the file is still created, empty. One path a line is the form ReadItemList
  // reads back.
  if (!request.items_out.empty()) {
    std::ofstream out(PathFromUtf8(request.items_out), std::ios::binary);
    for (const std::string& path : unknown) {
      out << path << "\n";
    }
    // Also catches a file that could not be opened, as the failed open leaves the stream in a
    // failed state.
    if (!out.flush()) {
      std::cerr << "qorvelle-check: --log-items: cannot write " << request.items_out << "\n";
      return 2;
    }
  }
  // Unknown and narrowed paths are reported but do not affect the status.
  const int status = disagree.empty() ? 0 : 1;

  if (request.as_json) {
    json out = {{"config", loaded.shown},           {"logs", log.read},           {"lines", log.lines},
                {"plugin_lines", log.plugin_lines}, {"odd_lines", log.odd},       {"odd_shown", log.odd_shown},
                {"loads", json::array()},           {"decisions", json::array()}, {"disagreements", json::array()},
                {"narrowed", json::array()},        {"unknown_items", unknown},   {"status", status}};
    for (const LoadSeen& l : log.loads) {
      out["loads"].push_back({{"log", l.file},
                              {"time", l.stamp},
                              {"at_start", l.at_start},
                              {"detour", l.detour},
                              {"outcome", OutcomeName(l.outcome)},
                              {"line", l.line}});
    }
    const auto decision = [&](const Decision& d) {
      return json{{"path", d.path},
                  {"time", d.first_stamp},
                  {"count", d.count},
                  {"load", d.load},
                  {"server", VerdictName(RuleInfo(d.rule).verdict)},
                  {"server_words", VerdictWords(RuleInfo(d.rule).verdict)},
                  {"reason", RuleInfo(d.rule).reason}};
    };
    for (const Decision& d : log.decisions) {
      out["decisions"].push_back(decision(d));
    }
    for (const Decision* d : disagree) {
      json item = decision(*d);
      item["file"] = VerdictJson(Judge(judged, d->path));
      item["why"] = Why(log, d->load);
      out["disagreements"].push_back(item);
    }
    for (const Decision* d : narrowed) {
      out["narrowed"].push_back(decision(*d));
    }
    // Paths and odd lines come from the log as raw bytes. The library's default handler throws on
    // invalid UTF-8, so bad bytes are replaced instead.
    std::cout << out.dump(2, ' ', false, json::error_handler_t::replace) << "\n";
    return status;
  }

  std::string out = "config: " + loaded.shown + " (" + OutcomeName(loaded.load.outcome) + ")\n";
  for (const std::string& file : log.read) {
    out += "log: " + file + "\n";
  }
  out += "lines: " + std::to_string(log.lines) + ", the plugin's " + std::to_string(log.plugin_lines) +
         ", not in the host's pattern " + std::to_string(log.odd) + "\n";
  for (const std::string& odd : log.odd_shown) {
    out += "  " + odd + "\n";
  }
  out += "loads: " + std::to_string(log.loads.size()) + "\n";
  for (const LoadSeen& l : log.loads) {
    out += "  " + l.stamp + (l.at_start ? " start: " : " reload: ") + OutcomeWords(l.outcome) +
           (l.detour ? ", the detour in place" : ", no detour in place: no item judged") + ": " + l.line + "\n";
  }
  out += "decisions: " + std::to_string(log.decisions.size()) + " (a path under one load, counted once)\n";
  out += "disagreements with this file: " + std::to_string(disagree.size()) + "\n";
  for (const Decision* d : disagree) {
    const Verdict now = Judge(judged, d->path);
    // Guards loads[d->load], which has no element to refer to when the log shows no load.
    const std::string under = log.loads.empty() ? std::string("before any load the log shows")
                                                : "under the file loaded at " + log.loads[d->load].stamp;
    out += "  " + d->first_stamp + " " + d->path + "\n    the server: " + VerdictWords(RuleInfo(d->rule).verdict) +
           " (" + RuleInfo(d->rule).reason + "), " + under + "\n    this file: " + VerdictText(now) + " (" +
           DecidedBy(now) + ")\n    why: " + Why(log, d->load) + "\n";
  }
  if (!narrowed.empty()) {
    out += "not held against the file: " + std::to_string(narrowed.size()) +
           " paths the log narrowed (a unit of 128 or more is written \"?\")\n";
    for (const Decision* d : narrowed) {
      out += "  " + d->first_stamp + " " + d->path + "\n";
    }
  }
  out +=
      "paths the catalogue lacks: " + std::to_string(unknown.size()) +
      (request.items_out.empty() ? std::string(" (--log-items FILE writes them)") : " (in " + request.items_out + ")") +
      "\n";
  std::cout << Printable(out);
  return status;
}
