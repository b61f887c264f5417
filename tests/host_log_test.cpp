// --log as a value: a server's decisions held against the file checked now, and what stops it (a log it cannot
// read, a --log-items that would write over a file the run reads), each said and nothing written.
#include "modes/host_log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Full paths as the log's Item lines carry them. The config entry "Stone" matches this one and
// "Metal" the next, and neither matches both, so each case can turn one verdict alone.
const std::string kStone =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone'";
const std::string kMetal =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Metal.PrimalItemResource_Metal'";

// One fixed folder shared by these tests and left behind after a run, so a test that needs a file
// to be absent has to remove it first.
std::filesystem::path Folder() {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "qorvelle-host-log-test";
  std::filesystem::create_directories(folder);
  return folder;
}

// Replaces a file of the same name. Binary mode keeps "\n" as one byte on Windows too, and the
// temporary stream closes at the end of its statement, so the text is on disk before the path is
// returned.
std::string Written(const std::string& name, const std::string& text) {
  const std::filesystem::path file = Folder() / name;
  std::ofstream(file, std::ios::binary) << text;
  return file.generic_string();
}

// A file that cannot be opened reads as empty text; the texts expected of it here are not empty,
// so a missing file still fails the comparison.
std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A start that loaded a file blacklisting Stone, then Stone and Metal decided under it.
const std::string kLog =
    "12/19/26 08:01 [Qorvelle][info] Qorvelle config file loaded.\n"
    "12/19/26 08:01 [AsaApi][info] Loaded plugin Qorvelle V1 (No description)\n"
    "12/19/26 08:02 [Qorvelle][info] Item " +
    kStone +
    " is in the blacklist. Preventing grinding.\n"
    "12/19/26 08:03 [Qorvelle][info] Item " +
    kMetal + " is not in the ignore list. Allowing grinding.\n";

TEST(ReadHostLogsTest, EachDecisionHeldAgainstTheFileNow) {
  struct Case {
    const char* name;
    std::string config;
    std::vector<std::string> disagree;
    int status;
  };
  // The log prevented Stone and allowed Metal. Blacklisting Metal turns only Metal's verdict,
  // emptying the Blacklist only Stone's; one difference is enough for status 1, and none gives 0.
  const Case cases[] = {
      {"the same file", R"({"Blacklist": ["Stone"]})", {}, 0},
      {"Metal blacklisted since", R"({"Blacklist": ["Stone", "Metal"]})", {kMetal}, 1},
      {"Stone taken off", R"({"Blacklist": []})", {kStone}, 1},
      // The same verdict by another rule (the Whitelist's, where the log's was the ignore list's miss) agrees.
      {"Metal allowed by another rule", R"({"Blacklist": ["Stone"], "Whitelist": ["Metal"]})", {}, 0},
  };
  const std::string log = Written("ArkApi_1_2026-12-19_08-01.log", kLog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one config.json, so each must write its text before Load reads it.
    const Loaded loaded = Load("", Written("config.json", c.config));
    const LogAnswer answer = ReadHostLogs({{log}, "", {}}, loaded, {kStone});
    EXPECT_EQ(answer.problem.what, "");
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.log.loads.size(), 1U);
    std::vector<std::string> disagree;
    // Each entry pairs an index into log.decisions with the decision made now; equal paths show
    // that the index points at the same item.
    for (const auto& [i, now] : answer.disagree) {
      disagree.push_back(answer.log.decisions[i].path);
      EXPECT_EQ(now.path, answer.log.decisions[i].path);
    }
    EXPECT_EQ(disagree, c.disagree);
    // The same in every case, also those with status 0: a path missing from the catalogue does not
    // raise the status by itself.
    EXPECT_EQ(answer.unknown, std::set<std::string>{kMetal});  // the catalogue here knows Stone only
  }
}

TEST(ReadHostLogsTest, WhatStopsItIsSaidAndNothingIsWritten) {
  // Kept so that the file can be compared with it after the refusals.
  const std::string config_text = R"({"Blacklist": ["Stone"]})";
  const std::string config = Written("config.json", config_text);
  const std::string log = Written("ArkApi_1_2026-12-19_08-01.log", kLog);
  const std::string absent = (Folder() / "absent.log").generic_string();
  // Does nothing, and does not throw, when the file is already gone.
  std::filesystem::remove(absent);
  const Loaded loaded = Load("", config);
  struct Case {
    const char* name;
    LogRequest request;
    Problem problem;
  };
  // The last two name a file the run itself reads, first the config and then the log, as the place
  // to write; both have to be refused before that file is opened for writing, which would empty
  // it.
  const Case cases[] = {
      {"no log there", {{absent}, "", {}}, {"--log: ", "there is no log at " + absent}},
      {"over the checked file",
       {{log}, config, {}},
       {"--log-items: ", config + " is read by this run: nothing written"}},
      {"over the log read", {{log}, log, {}}, {"--log-items: ", log + " is read by this run: nothing written"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LogAnswer answer = ReadHostLogs(c.request, loaded, {kStone});
    EXPECT_EQ(answer.problem.where, c.problem.where);
    EXPECT_EQ(answer.problem.what, c.problem.what);
    EXPECT_EQ(answer.status, 2);
    // With --json the problem is still one document on standard output.
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(PrintAnswer(answer, true, out, err), 2);
    // Standard error gets the option and the reason joined, even with --json, while the JSON
    // "error" holds the reason without the option.
    EXPECT_EQ(err.str(), "qorvelle-check: " + c.problem.where + c.problem.what + "\n");
    EXPECT_EQ(nlohmann::json::parse(out.str()), nlohmann::json({{"error", c.problem.what}, {"status", 2}}));
  }
  // Checked after all the cases, so a write by any of them would show here.
  EXPECT_EQ(Read(config), config_text);
  EXPECT_EQ(Read(log), kLog);
}

TEST(ReadHostLogsTest, WritesThePathsTheCatalogueLacksAndSaysWhere) {
  const std::string log = Written("ArkApi_1_2026-12-19_08-01.log", kLog);
  const std::string out_file = (Folder() / "unknown.txt").generic_string();
  // A list left by an earlier run would otherwise pass for this one's output.
  std::filesystem::remove(out_file);
  // ReadHostLogs writes the list itself; TextOf and JsonOf below only report it. With "{}" no list
  // prevents Stone any more, so it differs from the log, but that is no problem and does not stop
  // the writing.
  const LogAnswer answer = ReadHostLogs({{log}, out_file, {}}, Load("", Written("config.json", "{}")), {kStone});
  EXPECT_EQ(answer.problem.what, "");
  // Metal alone, since Stone is in the catalogue: one path to a line, the last one ended too.
  EXPECT_EQ(Read(out_file), kMetal + "\n");
  const std::string text = TextOf(answer);
  EXPECT_NE(text.find("paths the catalogue lacks: 1 (written to " + out_file + ")\n"), std::string::npos) << text;
  EXPECT_EQ(JsonOf(answer)["unknown_items"], nlohmann::json::array({kMetal}));
}

// A --log-items into a folder that is not there fails aloud, and says where it could not write.
TEST(ReadHostLogsTest, ItemsIntoAFolderNotThere) {
  const std::string log = Written("ArkApi_1_2026-12-19_08-01.log", kLog);
  const std::filesystem::path folder = Folder() / "not-there";
  std::filesystem::remove_all(folder);
  const std::string out_file = (folder / "unknown.txt").generic_string();
  const LogAnswer answer = ReadHostLogs({{log}, out_file, {}}, Load("", Written("config.json", "{}")), {kStone});
  // 2, although Stone's changed verdict alone would give 1: a failed write outranks a
  // disagreement.
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(answer.problem.where, "--log-items: ");
  // rfind from position 0 tests for a prefix, so the reason after the colon may be worded in any
  // way.
  EXPECT_EQ(answer.problem.what.rfind("cannot write " + out_file + ": ", 0), 0U) << answer.problem.what;
  // The missing folder must not be created on the way to the error.
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
