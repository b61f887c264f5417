// --find as a value: the text searched as an entry would search it, what it catches among the known items, and the
// likely meaning of a text that catches nothing.
#include "modes/find.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kStone =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone'";
const std::string kMetal =
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Metal.PrimalItemResource_Metal'";
const std::vector<std::string> kItems = {kStone, kMetal};

TEST(FindItemsTest, SearchedAsAnEntryWouldSearch) {
  struct Case {
    std::string text;
    std::string searched;
    std::string note;
    std::vector<std::string> found;
    std::vector<std::string> nearest;
    int status;
  };
  const Case cases[] = {
      {"resource_", "resource_", "", {kStone, kMetal}, {}, 0},
      // The host cuts the class path's "_C", so an entry holding it catches nothing: searched as the path's end.
      {"PrimalItemResource_Stone_C",
       "PrimalItemResource_Stone'",
       "holds \"_C\" where a class path ends, but the host cuts that \"_C\" from every path: searched as "
       "\"PrimalItemResource_Stone'\"",
       {kStone},
       {},
       0},
      {"/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Metal.PrimalItemResource_Metal_C",
       kMetal,
       "an item path: searched as the host hands the plugin its path, \"" + kMetal + "\"",
       {kMetal},
       {},
       0},
      // A typo catches nothing; the nearest class name says what was meant.
      {"PrimalItemResource_Stoen", "PrimalItemResource_Stoen", "", {}, {"PrimalItemResource_Stone"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FindAnswer a = FindItems(c.text, kItems);
    EXPECT_EQ(a.text, c.text);
    EXPECT_EQ(a.searched, c.searched);
    EXPECT_EQ(a.note, c.note);
    EXPECT_EQ(a.found, c.found);
    EXPECT_EQ(a.nearest, c.nearest);
    EXPECT_EQ(a.known_items, kItems.size());
    EXPECT_EQ(StatusOf(a), c.status);
  }
}

TEST(FindItemsTest, ItsTextAndJson) {
  const FindAnswer a = FindItems("PrimalItemResource_Stoen", kItems);
  EXPECT_EQ(TextOf(a),
            "find \"PrimalItemResource_Stoen\": 0 of 2 known items\nnearest known: PrimalItemResource_Stone\n");
  EXPECT_EQ(JsonOf(a), nlohmann::json::parse(R"({"find": "PrimalItemResource_Stoen",
      "searched": "PrimalItemResource_Stoen", "note": "", "known_items": 2, "count": 0, "items": [],
      "nearest": ["PrimalItemResource_Stone"]})"));
}

}  // namespace
