// The check mode's reading of the PATHs given: each text as the verdicts it stands for, and standard input read line by
// line, its failures said rather than taken for an empty list.
#include "modes/check_mode.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file/config_load.h"
#include "print/report.h"

namespace {

const std::string kStone =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone'";
const std::string kMetal =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Metal.PrimalItemResource_Metal'";
const std::string kRiot =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Items/Armor/Riot/"
    "PrimalItemArmor_RiotHelmet.PrimalItemArmor_RiotHelmet'";

struct Lists {
  GrindSettings settings;
  EntryPositions positions;
  Lists() {
    settings.blacklist = {"Resource_Stone"};
    positions.blacklist = {0};
  }
  Judged Judging() const { return {settings, positions, false}; }
};

TEST(JudgeTextsTest, EachTextAsTheVerdictsItStandsFor) {
  const Lists lists;
  const std::vector<std::string> items = {kStone, kMetal, kRiot};
  struct Case {
    std::string text;
    std::vector<std::string> paths;
    std::vector<GrindVerdict> verdicts;
    std::string note;     // of each verdict
    std::string warning;  // of each verdict
  };
  const Case cases[] = {
      {"/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone_C",
       {kStone},
       {GrindVerdict::ForcePrevent},
       "",
       ""},
      // The short give command: every known item whose class name holds the piece, in the catalogue's order.
      {"cheat gfi resource_ 1 0 0",
       {kStone, kMetal},
       {GrindVerdict::ForcePrevent, GrindVerdict::Allow},
       "one of 2 known items whose class name holds \"resource_\", which the game's gfi command names by that piece "
       "of its name",
       ""},
      {"admincheat GFI riothelmet 1 0 0",
       {kRiot},
       {GrindVerdict::Allow},
       "one of 1 known items whose class name "
       "holds \"riothelmet\", which the game's gfi command names by that piece of its name",
       ""},
      // A piece in no known name: the text judged as it is, with why no server sends it.
      {"cheat gfi nosuchthing 1 0 0",
       {"cheat gfi nosuchthing 1 0 0"},
       {GrindVerdict::Allow},
       "",
       "the game's gfi command names an item by a piece of its class name, and \"nosuchthing\" is in none of the 3 "
       "known items' names; the text itself is no path a live server sends: judged as it is"},
      {"PrimalItemResource_Stone",
       {"PrimalItemResource_Stone"},
       {GrindVerdict::ForcePrevent},
       "",
       "not an item path: a live server hands the plugin Blueprint'/Game/.../Name.Name', never such a text; judged "
       "as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<Verdict> verdicts = JudgeTexts(lists.Judging(), c.text, items);
    ASSERT_EQ(verdicts.size(), c.paths.size());
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
      EXPECT_EQ(verdicts[i].path, c.paths[i]);
      EXPECT_EQ(verdicts[i].verdict, c.verdicts[i]);
      EXPECT_EQ(verdicts[i].note, c.note);
      EXPECT_EQ(verdicts[i].warning, c.warning);
    }
  }
}

TEST(JudgeStandardInputTest, ReadsEveryLineAndSaysWhatStopsIt) {
  const Lists lists;
  const std::vector<std::string> items = {kStone};
  Loaded loaded;
  const Report report(loaded);
  struct Case {
    const char* name;
    std::string input;
    std::string error;                 // empty: read to its end
    std::vector<std::string> printed;  // a piece of each verdict printed, in order
    bool unreadable = false;           // a folder or a device: reads as nothing, which is no empty list
  };
  const Case cases[] = {
      {"blank and comment lines", kStone + "\r\n\n# a comment\n" + kMetal + "\n", "", {kStone, kMetal}},
      {"a line over 64 KiB after a good one",
       kStone + "\n" + std::string(64 * 1024 + 1, 'x') + "\n",
       "standard input has a line longer than 65536 bytes, which no item path is: the rest is not read",
       {kStone}},
      {"invalid UTF-8", "/Game/A/B\xff.B\n", "", {"  warning: not valid UTF-8: invalid bytes judged as U+FFFD\n"}},
      {"unreadable", "", "standard input cannot be read (a folder or a device?)", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.input);
    if (c.unreadable) {
      in.setstate(std::ios::badbit);
    }
    testing::internal::CaptureStdout();
    std::string error;
    {
      ReportPrinter printer(report, items, false);
      try {
        JudgeStandardInput(lists.Judging(), items, printer, in);
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, c.error);
    std::size_t at = 0;
    for (const std::string& piece : c.printed) {
      at = out.find(piece, at);
      ASSERT_NE(at, std::string::npos) << piece << " in\n" << out;
    }
  }
}

}  // namespace
