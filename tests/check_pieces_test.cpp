// qorvelle-check's own rules: the host's form of a path, the word pieces of class names, the typo index against a
// plain scan of every name, and where a parse error points.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host_text.h"

#include "file/load_failure.h"
#include "findings/findings.h"
#include "judge/catalogue.h"
#include "judge/host_form.h"
#include "judge/nearest_names.h"
#include "judge/word_pieces.h"
#include "settings/settings_loader.h"

namespace {

using namespace std::string_literals;

const std::string kElement = "/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Element";

TEST(HostFormTest, EveryFormAdministratorsCopyBecomesTheHostsForm) {
  const std::string host = "Blueprint'" + kElement + ".PrimalItemResource_Element'";
  struct Case {
    std::string text;
    std::string path;
    bool recognised;
  };
  // clang-format off
  const Case cases[] = {
      {kElement + ".PrimalItemResource_Element_C", host, true},                    // the class path: "_C" cut
      {kElement + ".PrimalItemResource_Element", host, true},                      // no "_C": wrapped as it is
      {host, host, true},                                                          // already the host's form
      {"Blueprint'/Game/A/B.B_C'", "Blueprint'/Game/A/B.B'", true},                // the host never sends "_C'"
      {"Blueprint'/Game/A/B.B_c'", "Blueprint'/Game/A/B.B'", true},                // nor "_c'": it cuts either case
      {"/Game/A/PrimalItemX", "Blueprint'/Game/A/PrimalItemX.PrimalItemX'", true},  // a package path, completed
      {"  \"" + host + "\"  ", host, true},                                        // as a spawn command quotes it
      {"\" " + host + "\t\"", host, true},                                         // blanks inside the quotes too
      {"cheat giveitem \"" + host + "\" 1 0 0", host, true},                        // a whole spawn command
      {"ADMINCHEAT GiveItemToPlayer 12 \"" + host + "\" 1 0 0", host, true},
      {"cheat giveitem", "cheat giveitem", false},
      {"BlueprintGeneratedClass'" + kElement + ".PrimalItemResource_Element_C'", host, true},
      {"/Game/A/B_C.B_C_C", "Blueprint'/Game/A/B_C.B_C'", true},                   // only the trailing "_C" goes
      {"/Game/Mods/", "Blueprint'/Game/Mods/'", true},
      {"PrimalItemResource_ElementShard", "PrimalItemResource_ElementShard", false},  // no path at all
      {"/Game/with blank.x", "/Game/with blank.x", false},
      {"", "", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    const ItemText item = ToHostForm(c.text);
    EXPECT_EQ(item.path, c.path) << c.text;
    EXPECT_EQ(item.recognised, c.recognised) << c.text;
  }
}

// The SDK's own GetClassBlueprint: EndsWith ignores case, an empty path is an empty text, and Printf's %s stops at
// a NUL in the class's text but still closes the quote.
TEST(HostFormTest, TheClassPathAsTheSdksGetClassBlueprintMakesIt) {
  struct Case {
    const char* name;
    std::u16string class_path;
    std::u16string blueprint;
  };
  // clang-format off
  const Case cases[] = {
      {"TrailingCut", u"/Game/A/B.B_C", u"Blueprint'/Game/A/B.B'"},
      {"LowerCaseCutToo", u"/Game/A/B.B_c", u"Blueprint'/Game/A/B.B'"},
      {"OnlyTheLastTwo", u"/Game/A/B_C.B_C_C", u"Blueprint'/Game/A/B_C.B_C'"},
      {"NoSuffix", u"/Game/A/B.B", u"Blueprint'/Game/A/B.B'"},
      {"JustTheSuffix", u"_C", u"Blueprint''"},
      {"Empty", u"", u""},
      {"NulEndsTheTextNotTheQuote", std::u16string(u"/Game/A\0/B.B_C", 14), u"Blueprint'/Game/A'"},
      {"NulAlone", std::u16string(1, u'\0'), u"Blueprint''"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hostkit::BlueprintPathOf(c.class_path), c.blueprint);
  }
  EXPECT_EQ(HostFormOfClassPath(""), "");
}

TEST(ClassNameTest, FromEveryForm) {
  EXPECT_EQ(ClassName("Blueprint'/Game/A/Name.Name'"), "Name");
  EXPECT_EQ(ClassName("/Game/A/Name.Name_C"), "Name");
  EXPECT_EQ(ClassName("/Game/A/Name.Name_c"), "Name");  // the host cuts either case
  EXPECT_EQ(ClassName("PlainText"), "PlainText");
}

TEST(WordPiecesTest, WholePiecesAndRanks) {
  struct Case {
    const char* name;
    const char* entry;
    bool whole;
    int rank;
  };
  // clang-format off
  const Case cases[] = {
      {"PrimalItemArmor_TekHelmet", "Tek", true, 2},
      {"PrimalItemArtifact_GateKeeper", "tek", false, 3},          // inside "GateKeeper"
      {"PrimalItemResource_Element", "Element", true, 1},          // at the end
      {"PrimalItemResource_Element", "primalitemresource_element", true, 0},
      {"PrimalItemResource_ElementShard", "Element", true, 2},
      {"PrimalItemResource_ElementShard", "ElementS", false, 3},
      {"PrimalItemAmmo_ArrowStone", "Ammo_", true, 2},             // "_" is an edge of its own
      {"PrimalItem_Element100_CS", "Element", true, 2},            // a digit starts a piece
      {"PrimalItem_HTTPGun", "HTTP", true, 2},                     // the end of a run of capitals
      {"Short", "LongerThanTheName", false, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(HoldsAsWholePieces(c.name, c.entry), c.whole) << c.name << " " << c.entry;
    EXPECT_EQ(MatchRank(c.name, c.entry), c.rank) << c.name << " " << c.entry;
  }
}

// The index must give exactly what measuring every name gives: typos of real
// class names (a letter dropped, doubled, changed), short and long entries.
TEST(NearestNamesTest, IndexAgreesWithEveryName) {
  std::ifstream in(QORVELLE_CATALOGUE);
  std::vector<std::string> items;
  for (std::string line; std::getline(in, line);) {
    items.push_back(line);
  }
  ASSERT_GT(items.size(), 4000U);
  const NearestNames nearest(items);
  std::mt19937 random(7);
  std::size_t suggested = 0;
  for (int round = 0; round < 1500; ++round) {
    std::string entry = ClassName(items[random() % items.size()]);
    const std::size_t cut = random() % 3;
    entry = entry.substr(random() % (entry.size() / 2 + 1) * cut / 2);
    entry.resize(std::max<std::size_t>(4, entry.size() - random() % 6));
    for (int edit = static_cast<int>(random() % 4); edit > 0; --edit) {
      const std::size_t at = random() % entry.size();
      switch (random() % 3) {
        case 0: entry.erase(at, 1); break;
        case 1: entry.insert(at, 1, entry[at]); break;
        default: entry[at] = static_cast<char>('a' + random() % 26); break;
      }
    }
    const std::vector<std::string> by_index = nearest.Of(entry);
    EXPECT_EQ(by_index, nearest.OfEveryName(entry)) << entry;
    suggested += by_index.empty() ? 0U : 1U;
  }
  EXPECT_GT(suggested, 500U);  // the sample holds typos, not only misses
  EXPECT_EQ(nearest.Of("PrimalItemResouce_Element").front(), "PrimalItemResource_Element");
  EXPECT_TRUE(nearest.Of("abc").empty());
}

// How many edits a suggestion may be away grows with the entry: 1 up to 8 letters, 2 up to 16, then 3.
TEST(NearestNamesTest, EditsAllowedByLength) {
  struct Case {
    const char* entry;
    bool suggested;
  };
  // clang-format off
  const Case cases[] = {
      {"AbXdefgh", true},           // 8 letters, 1 edit
      {"AbXdeYgh", false},          // 8 letters, 2 edits
      {"AbXdeYghi", true},          // 9 letters, 2 edits
      {"AbXdeYghijklmnop", true},   // 16 letters, 2 edits
      {"AbXdeYghiZklmnop", false},  // 16 letters, 3 edits
      {"AbXdeYghiZklmnopq", true},  // 17 letters, 3 edits
  };
  // clang-format on
  const NearestNames nearest({"Blueprint'/Game/A/AbcdefghijklmnopqrstuvwxyZ.AbcdefghijklmnopqrstuvwxyZ'"});
  for (const Case& c : cases) {
    EXPECT_EQ(!nearest.Of(c.entry).empty(), c.suggested) << c.entry;
    EXPECT_EQ(nearest.Of(c.entry), nearest.OfEveryName(c.entry)) << c.entry;
  }
}

TEST(UnknownKeyTest, CloseToAKnownKey) {
  struct Case {
    const char* file;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {R"({"Whitlist": []})", "unknown key: the plugin ignores it; did you mean Whitelist?"},
      {R"({"BlackList ": []})", "unknown key: the plugin ignores it; did you mean Blacklist?"},
      {R"({"Whitlst": []})", "unknown key: the plugin ignores it; did you mean Whitelist?"},  // two edits
      {R"({"whitelist": []})", "differs from \"Whitelist\" only in case: the plugin ignores it"},
      {R"({"Colour": []})", "unknown key: the plugin ignores it"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::vector<Finding> findings = DocumentFindings(nlohmann::json::parse(c.file), c.file, false);
    ASSERT_EQ(findings.size(), 1U) << c.file;
    EXPECT_EQ(findings[0].message, c.message) << c.file;
  }
}

TEST(ParseErrorPlaceTest, LineCaretAndHint) {
  struct Case {
    std::string bytes;
    std::size_t line;
    std::string text;
    std::string caret;
    std::string hint;
  };
  // clang-format off
  const Case cases[] = {
      {"{\n  \"Blacklist\": [\"a\",]\n}", 2, "  \"Blacklist\": [\"a\",]", "                    ^",
       "a comma before a closing bracket: JSON allows no comma after the last element"},
      {"{\n  // mine\n  \"Debug\": true\n}", 2, "  // mine", "  ^", "JSON has no comments: remove the // or /* */ text"},
      {"{'Debug': true}", 1, "{'Debug': true}", " ^", "JSON strings take double quotes (\"), not single ones"},
      {"\xFF\xFE{\0\"\0}\0"s, 1, "\xFF\xFE{" R"(\x00"\x00}\x00)", "^", "the file looks saved as UTF-16 (Notepad's \"Unicode\"): save it as UTF-8"},
      {"{\"Blacklist\": [\"Caf\xE9\"]}", 1, "{\"Blacklist\": [\"Caf\xE9\"]}", "                    ^",
       "the file holds a byte that is not UTF-8 (it was saved as Latin-1 or ANSI?): save it as UTF-8"},
      {"", 1, "", "^", "the file is empty: {} is the smallest valid file"},
      {"  \n \t\n", 3, "", "^", "the file is empty: {} is the smallest valid file"},
      {"\xEF\xBB\xBF", 1, "\xEF\xBB\xBF", " ^", "the file is empty but for its byte-order mark: {} is the smallest valid file"},
      {"\xEF\xBB\xBF\r\n", 2, "", "^", "the file is empty but for its byte-order mark: {} is the smallest valid file"},
      {"{\n\t\"Blacklist\": [\"a\",]\n}", 2, "\t\"Blacklist\": [\"a\",]", "\t                  ^",
       "a comma before a closing bracket: JSON allows no comma after the last element"},
      {"{\"Blacklist\": [\"a\",\n  ]}", 2, "  ]}", "  ^",
       "a comma before a closing bracket: JSON allows no comma after the last element"},
      {"{\"Blacklist\": [\"a\"\n  \"b\"]}", 2, "  \"b\"]}", "  ^",
       "a comma is missing before this: elements of a list, and keys of the file, are parted by commas"},
      {"{\"Blacklist\": [\"a\"", 1, "{\"Blacklist\": [\"a\"", "                  ^",
       "the file ends early: a closing bracket, brace or quote is missing"},
  };
  // clang-format on
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("check_pieces_test-" + std::to_string(std::random_device{}()) + ".json");
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary) << c.bytes;
    // Through the loader's own read, as the tool gets it.
    const SettingsLoad load = LoadSettingsFrom(file);
    ASSERT_EQ(load.outcome, LoadOutcome::Failed);
    ASSERT_EQ(load.failure.kind, LoadFailure::Kind::Parse);
    const std::string& error = load.failure.text;
    const std::optional<ParsePlace> place = ParseErrorPlace(load.failure, load.bytes);
    ASSERT_TRUE(place.has_value()) << error;
    // The place counted from the bytes is the one the library's message names.
    EXPECT_NE(error.find("at line " + std::to_string(place->line) + ", column " + std::to_string(place->column) + ":"),
              std::string::npos)
        << error;
    EXPECT_EQ(place->line, c.line) << error;
    EXPECT_EQ(place->text, c.text) << error;
    EXPECT_EQ(place->caret, c.caret) << error;
    EXPECT_EQ(place->hint, c.hint) << error;
  }
  std::filesystem::remove(file);
}

}  // namespace
