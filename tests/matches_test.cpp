// What each entry catches among the known items: the plugin's verdicts over them, and a text written many times held
// once, so that a pasted list that repeats a wide entry costs one entry's memory, not one a repeat.
#include "judge/matches.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "findings/catalogue_findings.h"

namespace {

const std::vector<std::string> kItems = {
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone'",
    "Blueprint'/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Metal.PrimalItemResource_Metal'",
    "Blueprint'/Game/Mods/Stoneworks/PrimalItem_Block.PrimalItem_Block'",
};

TEST(MatchCatalogueTest, ARepeatedTextIsHeldOnce) {
  GrindSettings lists;
  lists.blacklist = {"tone", "Metal", "tone"};
  lists.ignore_list = {"tone"};
  EntryPositions positions;
  positions.blacklist = {0, 1, 2};
  positions.ignore_list = {0};
  const Judged judged{lists, positions, false};
  const CatalogueMatches matches = MatchCatalogue(judged, kItems);
  ASSERT_EQ(matches.entries.size(), 4U);
  const std::vector<std::size_t> tone = {2, 0};  // best match first, as MatchCatalogue ranks them
  for (const std::size_t e : {0U, 2U, 3U}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(matches.entries[e].items.All(), tone);
    EXPECT_EQ(&matches.entries[e].items.All(), &matches.entries[0].items.All());
  }
  EXPECT_EQ(matches.entries[1].items.All(), std::vector<std::size_t>{1});
  ASSERT_EQ(matches.verdicts.size(), kItems.size());
  EXPECT_EQ(matches.verdicts[0].verdict, GrindVerdict::ForcePrevent);
  EXPECT_EQ(matches.verdicts[0].index, 0U);

  // What each catches by part of a word, shared the same way, each with its own entry.
  const std::vector<PartWordCatch> catches = PartWordCatches(matches, kItems);
  ASSERT_EQ(catches.size(), 3U);
  for (std::size_t i = 0; i < catches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(catches[i].entry, std::vector<std::size_t>({0, 2, 3})[i]);
    EXPECT_EQ(catches[i].items.All(), tone);  // neither holds it as a whole word piece
    EXPECT_EQ(catches[i].in_words.All(), std::vector<std::size_t>{0});
    EXPECT_EQ(catches[i].in_folders.All(), std::vector<std::size_t>{2});
    EXPECT_EQ(&catches[i].items.All(), &catches[0].items.All());
  }
}

}  // namespace
