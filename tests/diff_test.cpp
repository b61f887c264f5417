// --diff as a value: what an edit changes between two files, what a failing side means, and the printer's two forms of
// it, each held on small files written here.
#include "modes/diff.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "print/answer.h"

namespace {

const std::string kStone =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone'";
const std::string kMetal =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Metal.PrimalItemResource_Metal'";
const std::string kWood =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Wood.PrimalItemResource_Wood'";
const std::vector<std::string> kItems = {kStone, kMetal, kWood};

std::string Written(const std::string& name, const std::string& text) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qorvelle-diff-test";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / name;
  std::ofstream(file, std::ios::binary) << text;
  return file.generic_string();
}

TEST(DiffFilesTest, WhatAnEditChanges) {
  using Kinds = std::map<std::pair<GrindVerdict, GrindVerdict>, std::size_t>;
  struct Case {
    const char* name;
    std::string old_text;
    std::string new_text;
    int status;
    std::vector<std::string> changed;  // paths, in the items' order
    Kinds by_kind;
    std::size_t added;
    std::size_t removed;
    std::optional<std::size_t> changed_at_start;
  };
  const Case cases[] = {
      {"the same lists", R"({"Blacklist": ["Stone"]})", R"({"Blacklist": ["Stone"]})", 0, {}, {}, 0, 0, {}},
      {"an entry added",
       R"({"Blacklist": ["Stone"]})",
       R"({"Blacklist": ["Stone", "Metal"]})",
       1,
       {kMetal},
       {{{GrindVerdict::Allow, GrindVerdict::ForcePrevent}, 1}},
       1,
       0,
       {}},
      // A text twice in OLD and once in NEW is one removal; no verdict changes.
      {"a repeat removed", R"({"Blacklist": ["Stone", "Stone"]})", R"({"Blacklist": ["Stone"]})", 1, {}, {}, 0, 1, {}},
      {"only Debug", R"({"Debug": false})", R"({"Debug": true})", 1, {}, {}, 0, 0, {}},
      // A failing NEW: its lists are empty on a reload, where only the blacklisted Stone changes; at a start no item
      // is judged at all, so the whitelisted ones change too.
      {"NEW fails",
       R"({"Blacklist": ["Stone"], "Whitelist": ["Metal", "Wood"]})",
       R"({"Blacklist": ["Stone",]})",
       2,
       {kStone},
       {{{GrindVerdict::ForcePrevent, GrindVerdict::Allow}, 1}},
       0,
       0,
       3},
      {"OLD fails",
       R"({"Blacklist": )",
       R"({"Blacklist": ["Stone"]})",
       2,
       {kStone},
       {{{GrindVerdict::Allow, GrindVerdict::ForcePrevent}, 1}},
       0,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DiffAnswer d = DiffFiles(Written("old.json", c.old_text), Written("new.json", c.new_text), kItems);
    EXPECT_EQ(d.problem.what, "");
    EXPECT_EQ(d.status, c.status);
    std::vector<std::string> changed;
    for (const auto& [o, n] : d.changed) {
      EXPECT_EQ(o.path, n.path);
      changed.push_back(o.path);
    }
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(d.by_kind, c.by_kind);
    EXPECT_EQ(d.added.size(), c.added);
    EXPECT_EQ(d.removed.size(), c.removed);
    EXPECT_EQ(d.changed_at_start, c.changed_at_start);
    EXPECT_EQ(d.known_items, kItems.size());
  }
}

TEST(DiffFilesTest, ASideWithNoFileIsAProblemNotAComparison) {
  const std::string present = Written("present.json", R"({"Blacklist": ["Stone"]})");
  const std::string absent = (std::filesystem::temp_directory_path() / "qorvelle-diff-test" / "absent.json").string();
  std::filesystem::remove(absent);
  const DiffAnswer old_absent = DiffFiles(absent, present, kItems);
  EXPECT_EQ(old_absent.problem.what, "--diff OLD: there is no file at " + absent);
  EXPECT_EQ(old_absent.status, 2);
  const DiffAnswer new_absent = DiffFiles(present, absent, kItems);
  EXPECT_EQ(new_absent.problem.what, "--diff NEW: there is no file at " + absent);
  EXPECT_EQ(new_absent.status, 2);
}

// The one printer: a problem goes to standard error, and with --json standard output is still one document that says
// it; an answer goes out as its text or its JSON, never both.
TEST(PrintAnswerTest, TextJsonOrTheProblem) {
  const std::string absent = (std::filesystem::temp_directory_path() / "qorvelle-diff-test" / "absent.json").string();
  std::filesystem::remove(absent);
  const DiffAnswer problem = DiffFiles(absent, absent, kItems);
  for (const bool as_json : {false, true}) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(PrintAnswer(problem, as_json, out, err), 2);
    EXPECT_EQ(err.str(), "qorvelle-check: --diff OLD: there is no file at " + absent + "\n");
    if (as_json) {
      EXPECT_EQ(nlohmann::json::parse(out.str()),
                nlohmann::json({{"error", "--diff OLD: there is no file at " + absent}, {"status", 2}}));
    } else {
      EXPECT_EQ(out.str(), "");
    }
  }
  const std::string file = Written("one.json", R"({"Blacklist": ["Stone"]})");
  const DiffAnswer same = DiffFiles(file, file, kItems);
  std::ostringstream text;
  std::ostringstream json;
  std::ostringstream err;
  EXPECT_EQ(PrintAnswer(same, false, text, err), 0);
  EXPECT_EQ(PrintAnswer(same, true, json, err), 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(text.str(), Printable(TextOf(same)));
  EXPECT_EQ(nlohmann::json::parse(json.str()), JsonOf(same));
  EXPECT_EQ(JsonOf(same)["status"], 0);
}

}  // namespace
