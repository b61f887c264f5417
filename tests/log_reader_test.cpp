// The host's log read in blocks and parts: whatever the block's size and the number of threads, the same loads,
// decisions, counts and odd lines as one pass over the whole text.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "judge/catalogue.h"
#include "log/log_line.h"
#include "log/log_reader.h"
#include "log/text_index.h"
#include "utf8_path.h"

namespace {

const std::string kA = "Blueprint'/Game/A/PrimalItemA.PrimalItemA'";
const std::string kB = "Blueprint'/Game/B/PrimalItemB.PrimalItemB'";

std::string Line(const std::string& time, const std::string& logger, const std::string& message) {
  return "12/19/26 08:" + time + " [" + logger + "][info] " + message + "\r\n";
}

// Two loads (the second fails), a host start line, another plugin's lines, an odd line, a line too long, and item
// lines before, between and after them (one path by two rules, as another server's lines in the same log give it); the
// last line has no line end.
std::string ServerLog() {
  std::string log = Line("00", "Qorvelle", "Qorvelle config file loaded.");
  log += Line("00", "AsaApi", "Loaded plugin Qorvelle V1 (No description)");
  for (int i = 0; i < 40; ++i) {
    log += Line("01", "Qorvelle", "Item " + kA + " is in the blacklist. Preventing grinding.");
    log += Line("02", "OtherPlugin", "player " + std::to_string(i) + " joined");
    if (i % 4 == 0) {
      log += Line("03", "Qorvelle", "Item " + kB + " is not in the ignore list. Allowing grinding.");
    }
    if (i % 10 == 5) {  // another server's line in the same log: the same path by another rule
      log += Line("04", "Qorvelle", "Item " + kA + " is in the ignore list. Grindable: true");
    }
  }
  log += "not a line of the host's\r\n\r\n";
  log += Line("30", "Qorvelle", "Config file is corrupted. ERROR: [json.exception.parse_error.101] oops");
  log += Line("30", "Qorvelle", "Falling back to default settings due to corruption.");
  log += Line("31", "Qorvelle", "Item " + kA + " is not in the ignore list. Allowing grinding.");
  log += std::string(kMaxLine + 10, 'x') + "\n";
  log += Line("32", "Qorvelle", "Item " + kB + " is not in the ignore list. Allowing grinding.");
  log += Line("33", "Qorvelle", "Item " + kA + " is not in the ignore list. Allowing grinding.");
  log.erase(log.size() - 2);
  return log;
}

// The whole text read as one log file, to its end.
std::unique_ptr<LogReader> ReadLog(const std::string& text) {
  auto log = std::make_unique<LogReader>();
  std::istringstream in(text);
  log->ReadStream(in, "server.log");
  log->End();
  return log;
}

std::string Summary(const LogReader& log) {
  std::ostringstream out;
  out << "lines " << log.lines << ", plugin " << log.plugin_lines << ", odd " << log.odd << "\n";
  for (const LoadSeen& load : log.loads) {
    out << "load " << load.stamp << " " << load.line << (load.at_start ? " at start" : "")
        << (load.detour ? " detour" : "") << "\n";
  }
  for (const Decision& decision : log.decisions) {
    out << "decision " << decision.load << " " << decision.path << " rule " << static_cast<int>(decision.rule)
        << " from " << decision.first_stamp << " x" << decision.count << " under " << decision.loads << " to "
        << decision.last_load << "\n";
  }
  for (const std::string& odd : log.odd_shown) {
    out << "odd " << odd << "\n";
  }
  return out.str();
}

// Each of the plugin's lines reads as its kind. The item reader is asked first, so no load or detour line may read
// as an item line, and a path may hold any of their texts.
TEST(LogLineTest, EachOfThePluginsLinesReadsAsItsKind) {
  using Kind = LogLineRead::Kind;
  struct Case {
    std::string message;
    Kind kind;
  };
  std::vector<Case> cases;
  for (const LoadOutcome outcome :
       {LoadOutcome::Loaded, LoadOutcome::Missing, LoadOutcome::Unreadable, LoadOutcome::Failed}) {
    SettingsLoad load;
    load.outcome = outcome;
    load.problem = "denied";
    load.failure.text = "[json.exception.parse_error.101] oops";
    for (const LoadLine& line : LoadLines(load)) {
      cases.push_back({line.message, line.message.rfind("Falling back", 0) == 0 ? Kind::Plugin : Kind::Load});
    }
  }
  for (const DetourLine line : {DetourLine::Refused, DetourLine::NotInstalled}) {
    cases.push_back({DetourLineText(line), Kind::Detour});
  }
  for (const GrindRuleInfo& rule : kGrindRules) {
    if (rule.debug_after_path == nullptr) {
      continue;
    }
    const std::string after = std::string(rule.debug_after_path) + (rule.rule == GrindRule::IgnoreMatch ? "true" : "");
    for (const std::string& path : {kA, DetourLineText(DetourLine::Refused)}) {
      std::string message = "Item ";
      message.append(path).append(after);
      cases.push_back({message, Kind::Item});
    }
  }
  cases.push_back({"Item " + kA + " is somewhere else.", Kind::Plugin});
  cases.push_back({"Item  is in the blacklist. Preventing grinding.", Kind::Plugin});
  for (const Case& c : cases) {
    const std::string line = "12/19/26 08:00 [Qorvelle][info] " + c.message;
    EXPECT_EQ(ReadLogLine(line).kind, c.kind) << line;
  }
  // The host's start line is this plugin's by the name it gives, whatever the description holds; another plugin's
  // name that begins with this one's is another plugin.
  struct HostCase {
    std::string message;
    Kind kind;
  };
  const HostCase host_cases[] = {
      {hostkit::LoadedPluginLine("Qorvelle", "1", "Grinding rules (by X V2)"), Kind::PluginStart},
      {hostkit::ReloadedPluginLine("Qorvelle"), Kind::PluginStart},
      {hostkit::LoadedPluginLine("Qorvelle Extra", "1", "d"), Kind::Other},
      {hostkit::ReloadedPluginLine("Qorvelle2"), Kind::Other},
  };
  for (const HostCase& c : host_cases) {
    const std::string line = "12/19/26 08:00 [API][info] " + c.message;
    EXPECT_EQ(ReadLogLine(line).kind, c.kind) << line;
  }
}

// Every byte of a text counts in its hash, whatever its length and place: texts that differ in one byte meet only by
// chance, and are told apart by their text when they do.
TEST(TextIndexTest, EveryByteCountsAndEveryTextIsFound) {
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string base(length, 'a');
    texts.push_back(base);
    for (std::size_t at = 0; at < length; ++at) {
      std::string changed = base;
      changed[at] = 'b';
      texts.push_back(changed);
    }
  }
  std::vector<uint64_t> hashes;
  TextIndex index;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    hashes.push_back(TextIndex::Hash(texts[i], 0));
    index.Insert(hashes.back(), i);
  }
  std::vector<uint64_t> sorted = hashes;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(index.Find(hashes[i], [&](std::size_t e) { return texts[e] == texts[i]; }), i) << texts[i];
  }
  EXPECT_NE(TextIndex::Hash("a", 0), TextIndex::Hash("a", 1));
}

TEST(LogReaderTest, BlocksAndThreadsChangeNothingOfWhatIsRead) {
  const std::string expected =
      "lines 104, plugin 60, odd 2\n"
      "load 12/19/26 08:00 Qorvelle config file loaded. at start detour\n"
      "load 12/19/26 08:30 Config file is corrupted. ERROR: [json.exception.parse_error.101] oops detour\n"
      "decision 0 " +
      kA +
      " rule 0 from 12/19/26 08:01 x40 under 1 to 0\n"
      "decision 0 " +
      kB +
      " rule 4 from 12/19/26 08:03 x11 under 2 to 1\n"
      "decision 0 " +
      kA +
      " rule 3 from 12/19/26 08:04 x4 under 1 to 0\n"
      "decision 1 " +
      kA +
      " rule 4 from 12/19/26 08:31 x2 under 1 to 1\n"
      "odd server.log:97: \"not a line of the host's\"\n"
      "odd server.log:102: longer than 65536 bytes\n";
  struct Case {
    std::size_t block;
    unsigned threads;
    std::size_t least_part;
  };
  const Case cases[] = {
      {std::size_t{32} << 20, 1, std::size_t{1} << 20},  // the whole log in one block, on one thread
      {1, 1, 1},                                         // a byte at a first: every line grows its block
      {7, 3, 1},
      {100, 4, 16},             // lines cut at every place a block can end
      {4096, 15, 64},           // many parts a block
      {kMaxLine / 2, 2, 1000},  // the long line over two blocks and more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("block " + std::to_string(c.block) + ", threads " + std::to_string(c.threads) + ", parts from " +
                 std::to_string(c.least_part));
    LogReader log;
    log.block = c.block;
    log.threads = c.threads;
    log.least_part = c.least_part;
    std::istringstream in(ServerLog());
    log.ReadStream(in, "server.log");
    log.End();
    EXPECT_EQ(Summary(log), expected);
  }
}

// Whether the detour is in place after each load: a reload keeps what its start left, whether the reload loads its
// file or fails; a failed start (no host line claims it) and a refused hook leave none.
TEST(LogReaderTest, AReloadKeepsTheDetourItsStartLeft) {
  const std::string loaded = Line("00", "Qorvelle", "Qorvelle config file loaded.");
  const std::string failed =
      Line("00", "Qorvelle", "Config file is corrupted. ERROR: [json.exception.parse_error.101] x") +
      Line("00", "Qorvelle", "Falling back to default settings due to corruption.");
  const std::string started = Line("00", "AsaApi", "Loaded plugin Qorvelle V1 (No description)");
  const std::string refused = Line("00", "Qorvelle", DetourLineText(DetourLine::Refused));
  const std::string not_installed = Line("00", "Qorvelle", DetourLineText(DetourLine::NotInstalled));
  struct Case {
    const char* name;
    std::string log;
    std::vector<bool> detours;  // after each load, in order
  };
  const Case cases[] = {
      {"a good start, a failed reload, a good one", loaded + started + failed + loaded, {true, true, true}},
      {"a failed start, a failed reload", failed + failed, {false, false}},
      {"a failed start, a failed reload, a good one that says so",
       failed + failed + loaded + not_installed,
       {false, false, false}},
      {"a refused hook, a failed reload", loaded + refused + started + failed, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<LogReader> log = ReadLog(c.log);
    std::vector<bool> detours;
    for (const LoadSeen& load : log->loads) {
      detours.push_back(load.detour);
    }
    EXPECT_EQ(detours, c.detours);
  }
}

// The host's own lines tell each load: how it came, whether the host still tracked the plugin, whether the detour was
// in place after it, when the host unloaded it, and the critical line it ended the process with.
TEST(LogReaderTest, TheHostsLinesTellEachLoad) {
  const auto host = [](const std::string& message) { return Line("00", hostkit::kHostLogger, message); };
  const std::string loaded = Line("00", "Qorvelle", "Qorvelle config file loaded.");
  const std::string failed =
      Line("00", "Qorvelle", "Config file is corrupted. ERROR: [json.exception.parse_error.101] x") +
      Line("00", "Qorvelle", "Falling back to default settings due to corruption.");
  const std::string started = host(hostkit::LoadedPluginLine("Qorvelle", "1", "No description"));
  const std::string start_threw = host(hostkit::HostWarning(hostkit::HostPlace::LoadAllPlugins, "x"));
  const std::string update_threw = host(hostkit::HostWarning(hostkit::HostPlace::DetectPluginChanges, "x"));
  const std::string load_threw = host(hostkit::HostWarning(hostkit::HostPlace::LoadPlugin, "x"));
  const std::string not_installed = Line("00", "Qorvelle", DetourLineText(DetourLine::NotInstalled));
  const std::string command_loaded = host(hostkit::CommandLoadedLine("Qorvelle"));
  const std::string other_loaded = host(hostkit::CommandLoadedLine("Other"));
  const std::string unloaded = host(hostkit::CommandUnloadedLine("Qorvelle"));
  const std::string saving = host(hostkit::kSavingWorld) + host(hostkit::kWorldSaved);
  const std::string updated = host(hostkit::ReloadedPluginLine("Qorvelle"));
  const std::string missing = Line("00", hostkit::kHostLogger, hostkit::MissingNameMessage("A.B()", false, "Qorvelle"));
  struct Case {
    const char* name;
    std::string log;
    std::string loads;  // each load: how, detour, tracked, unloaded, ended
  };
  const Case cases[] = {
      {"a failed start, a mended reload, plugins.load",
       failed + start_threw + loaded + not_installed + loaded + command_loaded,
       "start no-detour untracked|reload no-detour|plugins.load detour"},
      {"an update whose start meets a broken file", loaded + started + saving + failed + update_threw,
       "start detour unloaded|update no-detour untracked"},
      {"an update that starts", loaded + started + saving + loaded + updated, "start detour unloaded|update detour"},
      {"a start whose record threw keeps its detour through plugins.load",
       loaded + start_threw + failed + load_threw + loaded + command_loaded,
       "start detour untracked|plugins.load detour untracked|plugins.load detour"},
      {"another plugin's plugins.load claims nothing", loaded + started + loaded + other_loaded,
       "start detour|reload detour"},
      {"plugins.unload", loaded + started + unloaded, "start detour unloaded"},
      {"a game update ends the process at the start", loaded + missing, "start no-detour untracked ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<LogReader> log = ReadLog(c.log);
    std::string loads;
    for (const LoadSeen& load : log->loads) {
      loads += std::string(loads.empty() ? "" : "|") + LoadHowName(load.how) +
               (load.detour ? " detour" : " no-detour") + (load.tracked ? "" : " untracked") +
               (load.unloaded.empty() ? "" : " unloaded") + (load.ended.empty() ? "" : " ended");
    }
    EXPECT_EQ(loads, c.loads);
    EXPECT_EQ(log->odd, 0U);
  }
  // The critical message's second line is read with it, not as an odd line.
  LogReader log;
  std::istringstream in(loaded + missing);
  log.ReadStream(in, "server.log");
  ASSERT_EQ(log.loads.size(), 1U);
  EXPECT_EQ(log.loads[0].ended, "Failed to get the offset of 'A.B()'. Requested by: plugin Qorvelle");
}

// A line of exactly the longest a line may be (its bytes before the "\n") is read; one byte more is not. Decisions at
// the head of a second log, before its first load, belong to no load: not to the last load of the log before.
TEST(LogReaderTest, TheLongestLineIsReadAndASecondLogsHeadBelongsToNoLoad) {
  const std::string item = "Item " + kA + " is in the blacklist. Preventing grinding.";
  const std::string head = "12/19/26 08:00 [Qorvelle][info] ";
  for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(extra);
    // The path made longer inside its quotes, so that the longest line is still an item line.
    const std::string line = head + "Item " + kA.substr(0, kA.size() - 1) +
                             std::string(kMaxLine - head.size() - item.size() + extra, 'y') + "'" +
                             " is in the blacklist. Preventing grinding.";
    ASSERT_EQ(line.size(), kMaxLine + extra);
    LogReader log;
    std::istringstream in(Line("00", "Qorvelle", "Qorvelle config file loaded.") + line + "\n");
    log.ReadStream(in, "server.log");
    log.End();
    EXPECT_EQ(log.odd, extra);
    EXPECT_EQ(log.decisions.size(), extra == 0 ? 1U : 0U);
  }

  LogReader log;
  std::istringstream first(Line("00", "Qorvelle", "Qorvelle config file loaded.") + Line("01", "Qorvelle", item));
  log.ReadStream(first, "ArkApi_1_2026-12-19_08-00.log");
  std::istringstream second(Line("02", "Qorvelle", "Item " + kB + " is in the blacklist. Preventing grinding.") +
                            Line("03", "Qorvelle", "Qorvelle config file loaded."));
  log.ReadStream(second, "ArkApi_2_2026-12-20_08-00.log");
  log.End();
  ASSERT_EQ(log.decisions.size(), 2U);
  EXPECT_EQ(log.decisions[0].load, 0U);
  EXPECT_EQ(log.decisions[1].path, kB);
  EXPECT_EQ(log.decisions[1].load, kNoLoad);
}

// Times that run backwards within one start are counted and the first said; a new day, a new year and a new start
// are not backwards.
TEST(LogReaderTest, TimesThatRunBackwardsWithinAStartAreSaid) {
  const auto load = [](const std::string& stamp) {
    return stamp + " [Qorvelle][info] Qorvelle config file loaded.\r\n";
  };
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::size_t backwards;
    std::string first;
  };
  const Case cases[] = {
      {"InOrder", {load("12/19/26 08:00") + load("12/19/26 08:00") + load("12/19/26 08:01")}, 0, ""},
      {"ANewDayAndYear", {load("12/31/26 23:59") + load("01/01/27 00:00")}, 0, ""},
      {"BackByMinutes",
       {load("12/19/26 08:05") + load("12/19/26 08:03") + load("12/19/26 08:04") + load("12/19/26 08:06")},
       2,
       "ArkApi_1_2026-12-19_08-05.log:2: 12/19/26 08:03 after 12/19/26 08:05"},
      {"BackByAYear",
       {load("01/01/27 00:00") + load("12/31/26 23:59")},
       1,
       "ArkApi_1_2026-12-19_08-05.log:2: 12/31/26 23:59 after 01/01/27 00:00"},
      {"ANewStartIsNoneOfThem", {load("12/20/26 08:00"), load("12/19/26 08:00")}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogReader log;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      std::istringstream in(c.files[i]);
      log.ReadStream(in, "ArkApi_" + std::to_string(i + 1) + "_2026-12-19_08-05.log");
    }
    log.End();
    EXPECT_EQ(log.backwards, c.backwards);
    EXPECT_EQ(log.first_backwards, c.first);
  }
}

// A log the server goes on writing is read as far as it was when opened.
TEST(LogReaderTest, AGrowingLogIsReadToItsSizeWhenOpened) {
  const std::string first = Line("00", "Qorvelle", "Qorvelle config file loaded.") +
                            Line("01", "Qorvelle", "Item " + kA + " is in the blacklist. Preventing grinding.");
  const std::string later = Line("02", "Qorvelle", "Item " + kB + " is in the blacklist. Preventing grinding.");
  for (const std::size_t block : {std::size_t{7}, std::size_t{1} << 20}) {
    SCOPED_TRACE(block);
    LogReader log;
    log.block = block;
    std::istringstream in(first + later);
    log.ReadStream(in, "server.log", first.size());
    log.End();
    ASSERT_EQ(log.decisions.size(), 1U);
    EXPECT_EQ(log.decisions[0].path, kA);
    EXPECT_EQ(log.lines, 2U);
  }
}

// A log whose lines end in CR alone is refused, whatever the blocks, rather than read as one line that shows
// nothing; CR and LF, LF alone, and a CR inside a line are read.
TEST(LogReaderTest, ALogOfCrAloneIsNoHostLog) {
  std::string crlf;
  for (int i = 0; i < 3000; ++i) {
    crlf += Line("01", "Qorvelle", "Item " + kA + " is in the blacklist. Preventing grinding.");
  }
  std::string cr_alone = crlf;
  cr_alone.erase(std::remove(cr_alone.begin(), cr_alone.end(), '\n'), cr_alone.end());
  std::string lf_alone = crlf;
  lf_alone.erase(std::remove(lf_alone.begin(), lf_alone.end(), '\r'), lf_alone.end());
  struct Case {
    const char* name;
    std::string log;
    std::size_t block;
    bool refused;
  };
  const Case cases[] = {
      {"CR alone, long, one block", cr_alone, std::size_t{32} << 20, true},
      {"CR alone, long, small blocks", cr_alone, 100, true},
      {"one short line, CR and LF", Line("01", "Qorvelle", "Qorvelle config file loaded."), 7, false},
      {"CR alone, two short lines", Line("00", "Qorvelle", "x").substr(0, 30) + "\r" + "more\r", 7, true},
      {"CR and LF", crlf, 100, false},
      {"LF alone", lf_alone, 100, false},
      {"a CR inside a line", "12/19/26 08:00 [A][info] a\rb\n", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogReader log;
    log.block = c.block;
    std::istringstream in(c.log);
    if (c.refused) {
      try {
        log.ReadStream(in, "server.log");
        ADD_FAILURE() << "read";
      } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "the log server.log ends its lines with CR alone, as no host writes a log (the host ends them with "
                  "CR and LF): convert its line ends first (for example tr '\\r' '\\n')");
      }
    } else {
      EXPECT_NO_THROW(log.ReadStream(in, "server.log"));
    }
  }
}

}  // namespace
