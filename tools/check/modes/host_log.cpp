// The host's log read back (log_reader.h), each decision held against the checked file with the plugin's rules.
#include "modes/host_log.h"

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
#include <vector>

#include <nlohmann/json.hpp>

#include "file_replace.h"
#include "findings/findings.h"
#include "grinding/add_item_detour.h"
#include "judge/catalogue.h"
#include "judge/verdict.h"
#include "log/log_files.h"
#include "log/log_reader.h"
#include "log/plugin_log.h"
#include "print/render.h"
#include "program.h"
#include "settings/settings_loader.h"
#include "utf8_path.h"

using nlohmann::json;

namespace {

// The name a log read from standard input goes by.
constexpr const char kStandardInput[] = "standard input";

// Failed breaks out of the switch to the return below it, which also serves a value outside the
// enumerators. There is no default, so a compiler that warns about unhandled enumerators can point
// here when a new outcome is added.
const char* OutcomeWords(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::Loaded: return "loaded the file";
    case LoadOutcome::Missing: return "found no file (every list empty)";
    case LoadOutcome::Unreadable: return "could not read the file (every list empty)";
    case LoadOutcome::Failed: break;
  }
  return "failed to load the file (every list empty)";
}

// Shared by both printers. The JSON carries this sentence in every answer, even with no folder in
// `recent_only`, so a consumer has to look at that list before showing it; the text prints it once
// per listed folder.
constexpr char kRecentOnlyWords[] =
    "every start began within 24 hours of the newest: the host deletes its logs older than that at each start "
    "(DeleteOldLogs), so no older start can be seen here";

// Times that run backwards within a start, in words; empty when none do.
std::string BackwardsWords(const LogReader& log) {
  if (log.backwards == 0) {
    return "";
  }
  return "times that run backwards within a start: " + std::to_string(log.backwards) + " (the first " +
         log.first_backwards + "): another server's lines among these, or a clock set back";
}

// Why the server decided otherwise than the file does, as far as the log shows it.
std::string Why(const LogReader& log, std::size_t load) {
  // The cases go from the most certain explanation to the least, and the first that applies is
  // returned. This one has to come first: kNoLoad is a marker and no position in `log.loads`, so
  // indexing with it would read out of range.
  if (load == kNoLoad) {
    return "its log shows no load before it: the server ran a file this log does not show";
  }
  const LoadSeen& seen = log.loads[load];
  // A load that took no file explains the difference by itself, since every list was empty then.
  // It is therefore told before any later load is looked for.
  if (seen.outcome != LoadOutcome::Loaded) {
    return std::string("the ") + LoadHowName(seen.how) + " at " + seen.stamp + " " + OutcomeWords(seen.outcome) +
           (seen.at_start ? "; a server that started so judges nothing until the plugin is started again (a restart, "
                            "or plugins.load Qorvelle)"
                          : "");
  }
  // The next load of the same server: another server's log may follow in the loads.
  if (const std::size_t next = log.next_of_start[load]; next != kNoLoad) {
    return "the server ran another file then: the log shows it loaded again at " + log.loads[next].stamp +
           ", after this";
  }
  // Loads of another start after it: that process has ended (or the log is another server's), so nothing is said
  // of what the server runs now.
  if (load + 1 < log.loads.size()) {
    // Say loads 0 and 1 belong to one start and load 2 to another. A decision under 0 is answered
    // above with the time of 1; one under 1 has no next load in its start, but 1 + 1 < 3, so it
    // ends here; one under 2 gets the last sentence.
    return "that start loaded no file after " + seen.stamp +
           " (the log goes on with another start): it ran another file than this one, or this one was edited and "
           "not reloaded";
  }
  return "the server has loaded no file since " + seen.stamp +
         ": it runs another file than this one, or this one was edited and not reloaded";
}

// The file of this run's that `request.items_out` is (the checked file, a log part, an --items list), by identity: a
// link or another name of it is the same file. None when it is none of them, or is no file yet.
std::optional<std::string> ReadByThisRun(const LogRequest& request, const Loaded& loaded, const LogReader& log) {
  const std::filesystem::path target = PathFromUtf8(request.items_out);
  std::vector<std::string> read = {loaded.shown};
  read.insert(read.end(), log.read.begin(), log.read.end());
  read.insert(read.end(), request.item_files.begin(), request.item_files.end());
  // The checked file stands first in `read`, so it is the one named when several entries are the
  // same file. Standard input is passed over because its label is no path: a file that happened to
  // bear that name would otherwise be compared. With the error_code overload a failed comparison
  // yields false, so a target that does not exist yet matches nothing.
  for (const std::string& name : read) {
    std::error_code error;
    if (name != kStandardInput && std::filesystem::equivalent(target, PathFromUtf8(name), error)) {
      return name;
    }
  }
  return std::nullopt;
}

}  // namespace

// Works in three stages: all logs are read into `answer.log`, every decision is judged against the
// checked file, then the unknown paths are written if asked for. A failure in the first or last
// stage sets `problem` and status 2 and returns at once, with what was gathered so far still in
// the answer.
LogAnswer ReadHostLogs(const LogRequest& request, const Loaded& loaded, const std::vector<std::string>& items) {
  LogAnswer answer;
  answer.config = loaded.shown;
  answer.outcome = loaded.load.outcome;
  answer.items_out = request.items_out;
  LogReader& log = answer.log;
  std::vector<std::string>& recent_only = answer.recent_only;
  log.threads = WorkerThreads();
  // One log that cannot be read ends the whole comparison, even when others before it were read
  // well: a partial log could make the decisions look fewer, or their loads different, than they
  // were.
  try {
    for (const std::string& file : request.files) {
      if (file == "-") {
        log.ReadStream(std::cin, kStandardInput);
        continue;
      }
      const std::filesystem::path path = PathFromUtf8(file);
      std::error_code error;
      // status() follows links, so a link to a log or to a folder of logs is handled as what it
      // points to.
      const std::filesystem::file_type type = std::filesystem::status(path, error).type();
      std::vector<std::filesystem::path> parts;
      if (type == std::filesystem::file_type::directory) {
        parts = LogFilesIn(path);
        if (parts.empty()) {
          throw std::runtime_error("the folder " + file + " holds no host log (ArkApi_*.log)");
        }
        if (OnlyRecentStarts(parts)) {
          recent_only.push_back(file);
        }
      } else if (type == std::filesystem::file_type::regular) {
        parts.push_back(path);
      } else if (type == std::filesystem::file_type::not_found) {
        throw std::runtime_error("there is no log at " + file);
      } else {
        throw std::runtime_error("the log " + file + " is " +
                                 (type == std::filesystem::file_type::fifo ? "a FIFO" : "a device") + ", not a file");
      }
      // A stream's own buffer is what some libraries read a file in, whatever was asked (the page's libc++: 4 KiB
      // a read, each a call into the browser of its own).
      std::vector<char> buffer(std::size_t{8} << 20);
      for (const std::filesystem::path& part : parts) {
        std::ifstream in;
        // The buffer has to be set before open(): libstdc++, for one, ignores a buffer given to a
        // file that is already open. It is declared outside this loop so that it outlives every
        // stream that uses it, and one allocation serves all the parts.
        in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        in.open(part, std::ios::binary);
        if (!in.is_open()) {
          throw std::runtime_error("cannot read the log " + GenericUtf8(part));
        }
        // The size when opened: a log the server goes on writing is read that far, not chased.
        std::error_code size_error;
        // When the size cannot be had, the part is still read, just without a limit, as standard
        // input is.
        const std::uintmax_t size = std::filesystem::file_size(part, size_error);
        log.ReadStream(in, GenericUtf8(part), size_error ? std::nullopt : std::optional<std::uint64_t>(size));
      }
    }
    // Called once, after the last stream and before the decisions are used; inside the try, so
    // that an exception from it is reported like a failed read.
    log.End();
  } catch (const std::exception& error) {
    answer.problem = {"--log: ", error.what()};
    answer.status = 2;
    return answer;
  }

  const Judged judged = loaded.Judging();
  // A set, because it is asked once per decision and a search through the vector each time would
  // grow with the catalogue times the log.
  const std::set<std::string> known(items.begin(), items.end());
  for (std::size_t i = 0; i < log.decisions.size(); ++i) {
    const Decision& d = log.decisions[i];
    // Such a path may not be the one the server judged, so a verdict on it would prove nothing. It
    // is left out before the catalogue test too, or a path with "?" in it could land in the
    // --log-items file as an item.
    if (MayBeNarrowed(d.path)) {
      answer.narrowed.push_back(i);
      continue;
    }
    // No `continue` here: the rules need just the path, so an item the catalogue lacks is still
    // judged below.
    if (known.count(d.path) == 0) {
      answer.unknown.insert(d.path);
    }
    // Verdicts are compared, not rules: if the server decided by one rule and the file reaches the
    // same verdict by another, they agree. The index is kept in place of a copy, so
    // `log.decisions` must not be reordered or shortened once this loop has run.
    if (Verdict now = Judge(judged, d.path); now.verdict != RuleInfo(d.rule).verdict) {
      answer.disagree.emplace_back(i, std::move(now));
    }
  }
  if (!request.items_out.empty()) {
    // Checked before the write, which would otherwise put a list of paths in place of the
    // configuration, a log or an --items list. With items.txt as the target and ./items.txt read
    // as a list, the message says "items.txt is the same file as ./items.txt, which is read by
    // this run".
    if (const std::optional<std::string> read = ReadByThisRun(request, loaded, log)) {
      answer.problem = {
          "--log-items: ",
          request.items_out +
              (*read == request.items_out ? std::string(" is") : " is the same file as " + *read + ", which is") +
              " read by this run: nothing written"};
      answer.status = 2;
      return answer;
    }
    std::string text;
    for (const std::string& path : answer.unknown) {
      text += path + "\n";
    }
    // Reached with an empty `text` too: when the catalogue lacks nothing, the file is written
    // empty, and an older list under that name does not linger.
    if (const std::string why = ReplaceFileInOneStep(PathFromUtf8(request.items_out), text); !why.empty()) {
      answer.problem = {"--log-items: ", "cannot write " + request.items_out + ": " + why};
      answer.status = 2;
      return answer;
    }
  }
  // Disagreements alone make the status 1; narrowed and unknown paths are reported without
  // changing it.
  answer.status = answer.disagree.empty() ? 0 : 1;
  return answer;
}

json JsonOf(const LogAnswer& answer) {
  const LogReader& log = answer.log;
  json out = {{"config", answer.config},
              {"logs", log.read},
              {"lines", log.lines},
              {"plugin_lines", log.plugin_lines},
              {"odd_lines", log.odd},
              {"odd_shown", log.odd_shown},
              {"backwards", log.backwards},
              {"first_backwards", log.first_backwards.empty() ? json(nullptr) : json(log.first_backwards)},
              {"backwards_words", BackwardsWords(log)},
              {"loads", json::array()},
              {"decisions", json::array()},
              {"disagreements", json::array()},
              {"narrowed", json::array()},
              {"unknown_items", answer.unknown},
              {"status", answer.status},
              {"recent_only", answer.recent_only},
              {"recent_only_words", kRecentOnlyWords}};
  // Pushed in the order of `log.loads`, because "load" and "last_load" of a decision are positions
  // in this array.
  for (const LoadSeen& l : log.loads) {
    out["loads"].push_back({{"log", l.file},
                            {"time", l.stamp},
                            {"at_start", l.at_start},
                            {"how", LoadHowName(l.how)},
                            {"detour", l.detour},
                            {"tracked", l.tracked},
                            {"unloaded", l.unloaded.empty() ? json(nullptr) : json(l.unloaded)},
                            {"ended", l.ended.empty() ? json(nullptr) : json(l.ended)},
                            {"state_words", LoadStateWords(l)},
                            {"outcome", OutcomeName(l.outcome)},
                            {"line", l.line}});
  }
  // Shared by the three arrays below, so a decision has the same keys in each. kNoLoad becomes
  // null, or the marker would pass for a position. "loads" in here is a number, how many loads
  // decided the path so, unlike the array of that name at the top level.
  const auto decision = [&](const Decision& d) {
    return json{{"path", d.path},
                {"time", d.first_stamp},
                {"count", d.count},
                {"load", d.load == kNoLoad ? json(nullptr) : json(d.load)},
                {"loads", d.loads},
                {"last_load", d.last_load == kNoLoad ? json(nullptr) : json(d.last_load)},
                {"server", VerdictName(RuleInfo(d.rule).verdict)},
                {"server_words", VerdictWords(RuleInfo(d.rule).verdict)},
                {"reason", RuleInfo(d.rule).reason}};
  };
  for (const Decision& d : log.decisions) {
    out["decisions"].push_back(decision(d));
  }
  // A disagreement is the whole decision with two keys added, so it can be read without looking it
  // up in "decisions".
  for (const auto& [i, now] : answer.disagree) {
    json item = decision(log.decisions[i]);
    item["file"] = VerdictJson(now);
    item["why"] = Why(log, log.decisions[i].load);
    out["disagreements"].push_back(item);
  }
  for (const std::size_t i : answer.narrowed) {
    out["narrowed"].push_back(decision(log.decisions[i]));
  }
  return out;
}

std::string TextOf(const LogAnswer& answer) {
  const LogReader& log = answer.log;
  std::string out = "config: " + answer.config + " (" + OutcomeName(answer.outcome) + ")\n";
  for (const std::string& file : log.read) {
    out += "log: " + file + "\n";
  }
  for (const std::string& folder : answer.recent_only) {
    out += "logs: " + folder + ": " + kRecentOnlyWords + "\n";
  }
  out += "lines: " + std::to_string(log.lines) + ", the plugin's " + std::to_string(log.plugin_lines) +
         ", not in the host's pattern " + std::to_string(log.odd) + "\n";
  for (const std::string& odd : log.odd_shown) {
    out += "  " + odd + "\n";
  }
  // Tested here as well, since BackwardsWords gives an empty string for none and the newline after
  // it would leave a blank line.
  if (log.backwards > 0) {
    out += BackwardsWords(log) + "\n";
  }
  out += "loads: " + std::to_string(log.loads.size()) + "\n";
  for (const LoadSeen& l : log.loads) {
    out += "  " + l.stamp + " " + LoadHowName(l.how) + ": " + OutcomeWords(l.outcome) + ", " + LoadStateWords(l) +
           ": " + l.line + "\n";
  }
  out += "decisions: " + std::to_string(log.decisions.size()) +
         " (a path and its rule, counted once however many loads decided it)\n";
  out += "disagreements with this file: " + std::to_string(answer.disagree.size()) + "\n";
  // Collected as a set so that several parts of one server start count once: the load's file is
  // named below just when more than one start was read and the time alone might not tell which
  // server decided.
  std::set<std::string> starts;
  for (const std::string& file : log.read) {
    starts.insert(LogStartOf(file));
  }
  for (const auto& [i, now] : answer.disagree) {
    const Decision* d = &log.decisions[i];
    std::string under = d->load == kNoLoad ? std::string("before any load its log shows")
                                           : "under the file loaded at " + log.loads[d->load].stamp;
    // Logs of several server starts: which one decided.
    if (d->load != kNoLoad && starts.size() > 1) {
      under += " (" + log.loads[d->load].file + ")";
    }
    // `loads` counts the first load too, hence the minus one: 2 gives "and under 1 later load", 3
    // gives "and under 2 later loads".
    if (d->loads > 1) {
      under += " and under " + std::to_string(d->loads - 1) + (d->loads == 2 ? " later load" : " later loads");
    }
    out += "  " + d->first_stamp + " " + d->path + "\n    the server: " + VerdictWords(RuleInfo(d->rule).verdict) +
           " (" + RuleInfo(d->rule).reason + "), " + under + "\n    this file: " + VerdictText(now) + " (" +
           DecidedBy(now) + ")\n    why: " + Why(log, d->load) + "\n";
  }
  if (!answer.narrowed.empty()) {
    out += "not held against the file: " + std::to_string(answer.narrowed.size()) +
           " paths the log narrowed (a unit of 128 or more is written \"?\")\n";
    for (const std::size_t i : answer.narrowed) {
      out += "  " + log.decisions[i].first_stamp + " " + log.decisions[i].path + "\n";
    }
  }
  // The text gives the number alone, as the list can be long; the paths themselves are in the
  // JSON's "unknown_items" and in the --log-items file.
  out += "paths the catalogue lacks: " + std::to_string(answer.unknown.size()) +
         (answer.items_out.empty() ? std::string(" (--log-items FILE writes them)")
                                   : " (written to " + answer.items_out + ")") +
         "\n";
  return out;
}
