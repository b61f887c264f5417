// The settings loader: where it looks, what it reads, what it logs, and what a bad file does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "grinding/grind_rules.h"
#include "host/platform/config_file.h"
#include "open_handles.h"
#include "plugin_fixture.h"
#include "settings/settings_loader.h"
#include "utf8_path.h"

namespace {

using namespace std::string_literals;
using Lists = std::vector<std::string>;

const std::string kNotFound = "warning: Qorvelle config file not found. Using default settings.";
const std::string kLoaded = "info: Qorvelle config file loaded.";
const std::string kFallback = "warning: Falling back to default settings due to corruption.";

std::string Corrupted(const std::string& what) { return "error: Config file is corrupted. ERROR: " + what; }

class SettingsLoaderTest : public PluginTest {
 protected:
  SettingsLoaderTest() { CreateLogger(); }

  // The lines LogSettingsLoad writes for a load taken as a value.
  std::vector<std::string> LinesOf(const SettingsLoad& load) {
    const std::size_t before = sink_->Messages().size();
    LogSettingsLoad(load);
    std::vector<std::string> lines = sink_->Messages();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    return lines;
  }

  // The load as a value agrees with the plugin's: its lines, what it threw, the lists it holds.
  void ExpectValueAgrees(const std::vector<std::string>& lines, const std::optional<std::string>& error) {
    const SettingsLoad load = LoadSettingsFrom(ConfigPath());
    EXPECT_EQ(LinesOf(load), lines);
    EXPECT_EQ(load.outcome == LoadOutcome::Failed, error.has_value());
    if (error) {
      EXPECT_EQ(load.failure.text, *error);
    }
    const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
    EXPECT_EQ(load.lists.whitelist, grind_settings.whitelist);
    EXPECT_EQ(load.lists.blacklist, grind_settings.blacklist);
    EXPECT_EQ(load.lists.ignore_list, grind_settings.ignore_list);
  }

  // Runs the loader; the what() of what it threw, if anything.
  static std::optional<std::string> Load() {
    try {
      LoadSettings();
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
    return std::nullopt;
  }
};

struct FileCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file at all
  std::optional<std::string> error;
  Lists whitelist;
  Lists blacklist;
  Lists ignore_list;
  bool debug_after;  // debug starts true
};

TEST_F(SettingsLoaderTest, ReadsFilesAsTheLibraryDoes) {
  const std::string p101 = "[json.exception.parse_error.101] parse error at line ";
  // One case a row reads better than one field a line.
  // clang-format off
  const FileCase cases[] = {
      {"NoFile", std::nullopt, std::nullopt, {}, {}, {}, true},
      {"AllKeys",
       R"({"Debug": false, "Whitelist": ["w1", "w2"], "Blacklist": ["b"], "IgnoreList": ["i1", "", "i1"]})",
       std::nullopt, {"w1", "w2"}, {"b"}, {"i1", "", "i1"}, false},
      {"EmptyFile", "", p101 + "1, column 1: syntax error while parsing value - unexpected end of input; expected "
                               "'[', '{', or a literal",
       {}, {}, {}, true},
      {"BlankFile", "  \n\t", p101 + "2, column 2: syntax error while parsing value - unexpected end of input; "
                                     "expected '[', '{', or a literal",
       {}, {}, {}, true},
      {"ByteOrderMark", "\xEF\xBB\xBF{\"Blacklist\": [\"b\"]}", std::nullopt, {}, {"b"}, {}, true},
      {"BadByteOrderMark", "\xEF\xBB{}",
       p101 + "1, column 3: syntax error while parsing value - invalid BOM; must be 0xEF 0xBB 0xBF if given; last "
              "read: '\xEF\xBB{'",
       {}, {}, {}, true},
      {"Comment", "{\"Blacklist\": [\"b\"] /* no */}",
       p101 + "1, column 21: syntax error while parsing object - invalid literal; last read: '\"b\"] /'; "
              "expected '}'",
       {}, {}, {}, true},
      {"TextAfterFirstValueNeverRead", "{\"Blacklist\": [\"b\"]} {\"Blacklist\": [\"c\"]} // and ]]]", std::nullopt,
       {}, {"b"}, {}, true},
      {"TopLevelArray", R"([{"Blacklist": ["b"]}])", std::nullopt, {}, {}, {}, true},
      {"TopLevelString", R"("Blacklist")", std::nullopt, {}, {}, {}, true},
      {"TopLevelNumber", "42", std::nullopt, {}, {}, {}, true},
      {"TopLevelNull", "null", std::nullopt, {}, {}, {}, true},
      {"TopLevelFalse", "false", std::nullopt, {}, {}, {}, true},
      {"DebugNumber", R"({"Debug": 1, "Blacklist": ["b"]})",
       "[json.exception.type_error.302] type must be boolean, but is number", {}, {}, {}, true},
      {"DebugNull", R"({"Debug": null})", "[json.exception.type_error.302] type must be boolean, but is null", {},
       {}, {}, true},
      {"DebugString", R"({"Debug": "false"})", "[json.exception.type_error.302] type must be boolean, but is string",
       {}, {}, {}, true},
      {"DebugAbsentKeepsDebug", R"({"Blacklist": ["b"]})", std::nullopt, {}, {"b"}, {}, true},
      {"KeysInAnotherCaseIgnored", R"({"debug": false, "whitelist": ["w"], "BLACKLIST": ["b"], "Ignorelist": ["i"]})",
       std::nullopt, {}, {}, {}, true},
      {"WhitelistAsStringIgnored", R"({"Whitelist": "w", "Blacklist": ["b"]})", std::nullopt, {}, {"b"}, {}, true},
      {"OnlyStringElementsTaken", R"({"Blacklist": ["a", 1, null, ["b"], {"c": "d"}, "a", "", true]})", std::nullopt,
       {}, {"a", "a", ""}, {}, true},
      {"EscapesResolved", R"({"Whitelist": ["\u00e9\u0000x", "tab\there"]})", std::nullopt,
       {"\xC3\xA9\0x"s, "tab\there"}, {}, {}, true},
      {"RepeatedKeyLastWins", R"({"Blacklist": ["first"], "Blacklist": ["second"]})", std::nullopt, {}, {"second"},
       {}, true},
      {"NumberOverflowingDouble", R"({"Blacklist": ["b"], "x": 1e999})",
       "[json.exception.out_of_range.406] number overflow parsing '1e999'", {}, {}, {}, true},
  };
  // clang-format on
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    grind_settings = GrindSettings{true, {"old"}, {"old"}, {"old"}};
    std::filesystem::remove_all(ConfigPath());
    if (c.file) {
      WriteConfig(*c.file);
    }
    const std::size_t lines_before = sink_->Lines().size();

    EXPECT_EQ(Load(), c.error);
    EXPECT_EQ(grind_settings.whitelist, c.whitelist);
    EXPECT_EQ(grind_settings.blacklist, c.blacklist);
    EXPECT_EQ(grind_settings.ignore_list, c.ignore_list);
    EXPECT_EQ(grind_settings.debug, c.debug_after);

    std::vector<std::string> lines = sink_->Messages();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines_before));
    const std::vector<std::string> expected = !c.file   ? Lists{kNotFound}
                                              : c.error ? Lists{Corrupted(*c.error), kFallback}
                                                        : Lists{kLoaded};
    EXPECT_EQ(lines, expected);
    ExpectValueAgrees(lines, c.error);
  }
}

TEST_F(SettingsLoaderTest, LooksBelowTheHostsCurrentDirectoryEveryTime) {
  WriteConfig(R"({"Blacklist": ["here"]})");
  EXPECT_EQ(Load(), std::nullopt);
  EXPECT_EQ(grind_settings.blacklist, Lists{"here"});

  const std::filesystem::path other = ServerDir() / "other";
  std::filesystem::create_directories(other / "ArkApi/Plugins/Qorvelle");
  std::ofstream(other / "ArkApi/Plugins/Qorvelle/config.json") << R"({"Blacklist": ["there"]})";
  standin::SetCurrentDir(GenericUtf8(other));
  EXPECT_EQ(Load(), std::nullopt);
  EXPECT_EQ(grind_settings.blacklist, Lists{"there"});
  EXPECT_EQ(CallsSince(0, {"GetCurrentDir"}).size(), 2U);
}

// The host's text for a folder with non-ASCII letters is in the ANSI code page
// or in UTF-8, its own choice; either is found where it can name the folder at
// all. A letter that the code page cannot hold arrives as "?", which names no
// folder: the not-found case, never an exception.
TEST_F(SettingsLoaderTest, FolderNamesWithNonAsciiLettersInEitherEncoding) {
  const struct {
    const char* name;
    const char* folder;  // UTF-8
  } folders[] = {{"LatinInAnsiCodePage", "Ascend\xC3\xA9"},
                 {"CyrillicOutsideIt", "\xD0\xA1\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80"}};
  for (const auto& folder : folders) {
    const std::filesystem::path dir = ServerDir() / PathFromUtf8(folder.folder);
    std::filesystem::create_directories(dir / "ArkApi/Plugins/Qorvelle");
    std::ofstream(dir / "ArkApi/Plugins/Qorvelle/config.json") << R"({"Blacklist": ["found"]})";
    for (const standin::DirEncoding encoding : {standin::DirEncoding::Ansi, standin::DirEncoding::Utf8}) {
      const std::string text = standin::HostDirText(dir, encoding);
      SCOPED_TRACE(std::string(folder.name) + (encoding == standin::DirEncoding::Ansi ? " in ANSI: " : " in UTF-8: ") +
                   text);
      const bool nameable = text.find('?') == std::string::npos;
      standin::SetCurrentDir(text);
      const std::size_t lines = sink_->Lines().size();
      grind_settings.blacklist = {"old"};
      EXPECT_EQ(Load(), std::nullopt);
      EXPECT_EQ(grind_settings.blacklist, nameable ? Lists{"found"} : Lists{});
      EXPECT_EQ(sink_->Messages().at(lines), nameable ? kLoaded : kNotFound);
    }
  }
}

TEST_F(SettingsLoaderTest, HostTextThatNamesNoFolderIsNotFound) {
  for (const char* bytes : {"\xE9\xFF", "\xFF", "\xC0\xAF", "\xED\xA0\x80", "?", "\x81\x8D\x8F\x90\x9D"}) {
    SCOPED_TRACE(bytes);
    standin::SetCurrentDir(GenericUtf8(ServerDir()) + "/" + bytes);
    const std::size_t lines = sink_->Lines().size();
    grind_settings.blacklist = {"old"};
    EXPECT_EQ(Load(), std::nullopt);
    EXPECT_TRUE(grind_settings.blacklist.empty());
    EXPECT_EQ(sink_->Messages().at(lines), kNotFound);
  }
}

// Something that is there but is no file: the defaults, and a line that says what stands there.
TEST_F(SettingsLoaderTest, FolderNamedConfigCannotBeRead) {
  std::filesystem::create_directories(ConfigPath());
  grind_settings.blacklist = {"old"};
  EXPECT_EQ(Load(), std::nullopt);
  EXPECT_TRUE(grind_settings.blacklist.empty());
  const Lists lines{
      "warning: Qorvelle config file cannot be read (it is a folder, not a file). Using default settings."};
  EXPECT_EQ(sink_->Messages(), lines);
  sink_->Clear();
  ExpectValueAgrees(lines, std::nullopt);
}

// Every load and reload gives back what it opened, whatever it found: a leak of one a load soon ends in
// "cannot be read (Too many open files)".
TEST_F(SettingsLoaderTest, LoadsLeaveNoHandleOpen) {
  const std::size_t before = OpenHandles();
  for (int i = 0; i < 50; ++i) {
    WriteConfig(R"({"Blacklist": ["b"]})");
    EXPECT_EQ(Load(), std::nullopt);
    static_cast<void>(LoadSettingsFrom(ConfigPath()));
    WriteConfig(R"({"Blacklist": ["b",]})");
    EXPECT_NE(Load(), std::nullopt);
    std::filesystem::remove(ConfigPath());
    EXPECT_EQ(Load(), std::nullopt);
    std::filesystem::create_directories(ConfigPath());
    EXPECT_EQ(Load(), std::nullopt);
    std::filesystem::remove(ConfigPath());
  }
  EXPECT_EQ(OpenHandles(), before);
}

// A rewrite within one tick of the file's clock that keeps its size: only the bytes tell. Here a block filter
// gives the parse's read (or the comparing one) other bytes on the first N attempts.
struct ChangingReads {
  static inline int changed_attempts = 0;
  static inline int pass = 0;
  static inline int last_attempt = -1;
  static void Filter(int attempt, int read_pass, std::uint64_t /*offset*/, char* block, std::size_t size) {
    last_attempt = std::max(last_attempt, attempt);
    if (attempt < changed_attempts && read_pass == pass) {
      std::replace(block, block + size, 'b', 'x');
    }
  }
};

TEST_F(SettingsLoaderTest, BytesThatChangeBetweenReadsAreReadAgain) {
  struct Case {
    int changed_attempts;
    int pass;
    Lists blacklist;  // never {"x"}: the changed bytes never pass for the file
    std::vector<std::string> lines;
  };
  const std::string kept_changing =
      "warning: Qorvelle config file cannot be read (it kept changing while it was read). Using default settings.";
  // clang-format off
  const Case cases[] = {
      {0, 0, {"b"}, {kLoaded}},
      {1, 0, {"b"}, {kLoaded}},
      {1, 1, {"b"}, {kLoaded}},
      {4, 0, {"b"}, {kLoaded}},
      {5, 0, {}, {kept_changing}},
      {5, 1, {}, {kept_changing}},
  };
  // clang-format on
  WriteConfig(R"({"Blacklist": ["b"]})");
  SetConfigBlockFilter(&ChangingReads::Filter);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.changed_attempts) + " attempts changed in pass " + std::to_string(c.pass));
    ChangingReads::changed_attempts = c.changed_attempts;
    ChangingReads::pass = c.pass;
    ChangingReads::last_attempt = -1;
    sink_->Clear();
    grind_settings.blacklist = {"old"};
    EXPECT_EQ(Load(), std::nullopt);
    EXPECT_EQ(grind_settings.blacklist, c.blacklist);
    EXPECT_EQ(sink_->Messages(), c.lines);
    EXPECT_EQ(ChangingReads::last_attempt, std::min(c.changed_attempts, 4));  // read again after each change
  }
  SetConfigBlockFilter(nullptr);
}

// A valid object, then a long run of what is no JSON: the parse takes the object and the read ends there.
TEST_F(SettingsLoaderTest, ReadsNoFurtherThanTheFirstValue) {
  WriteConfig(R"({"Blacklist": ["b"]})" + std::string(std::size_t{8} << 20, '\0'));
  const SettingsLoad load = LoadSettingsFrom(ConfigPath());
  ASSERT_EQ(load.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(load.lists.blacklist, Lists{"b"});
  EXPECT_LE(load.bytes.size(), std::size_t{1} << 16);  // one block, not the 8 MB after it
}

// Each entry with its place in the file's array, non-strings counted, as an administrator counts them.
TEST_F(SettingsLoaderTest, EntriesComeWithTheirPlacesInTheFile) {
  WriteConfig(R"({"Whitelist": [null, "w"], "Blacklist": [12, "Stone", {}, "Wood"], "IgnoreList": ["i", 3]})");
  const SettingsLoad load = LoadSettingsFrom(ConfigPath());
  ASSERT_EQ(load.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(load.lists.blacklist, (Lists{"Stone", "Wood"}));
  EXPECT_EQ(load.positions.whitelist, (std::vector<std::size_t>{1}));
  EXPECT_EQ(load.positions.blacklist, (std::vector<std::size_t>{1, 3}));
  EXPECT_EQ(load.positions.ignore_list, (std::vector<std::size_t>{0}));
  EXPECT_EQ(load.positions.Of(GrindList::Blacklist, 1), 3U);
  // A failed load holds no lists, so no places either.
  WriteConfig(R"({"Debug": 1, "Blacklist": [12, "Stone"]})");
  EXPECT_TRUE(LoadSettingsFrom(ConfigPath()).positions.blacklist.empty());
}

// What the load tells of itself: whether the document is the whole file's, which key failed, the failure's kind.
TEST_F(SettingsLoaderTest, ALoadSaysHowFarItGotAndWhatFailed) {
  struct Case {
    const char* name;
    std::string bytes;
    LoadOutcome outcome;
    bool whole;
    std::string failing_key;
    LoadFailure::Kind kind;
    std::optional<std::size_t> byte;
    std::string number = "";
  };
  // clang-format off
  const Case cases[] = {
      {"Loads", R"({"Debug": true})", LoadOutcome::Loaded, true, "", LoadFailure::Kind::Other, std::nullopt},
      {"DebugNoBoolean", R"({"Debug": "yes", "Blacklist": ["b"]})", LoadOutcome::Failed, true, "Debug", LoadFailure::Kind::Type, std::nullopt},
      {"NotJson", R"({"Blacklist": ["b",]})", LoadOutcome::Failed, false, "", LoadFailure::Kind::Parse, 20},
      {"NumberTooLarge", R"({"x": 1e999})", LoadOutcome::Failed, false, "", LoadFailure::Kind::NumberOverflow, std::nullopt, "1e999"},
      {"NegativeTooLarge", R"({"Blacklist": ["b", -2.5E+400]})", LoadOutcome::Failed, false, "", LoadFailure::Kind::NumberOverflow, std::nullopt, "-2.5E+400"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig(c.bytes);
    const SettingsLoad load = LoadSettingsFrom(ConfigPath());
    EXPECT_EQ(load.outcome, c.outcome);
    EXPECT_EQ(load.document_whole, c.whole);
    EXPECT_EQ(load.failing_key, c.failing_key);
    EXPECT_TRUE(load.bytes_whole);
    if (c.outcome == LoadOutcome::Failed) {
      EXPECT_EQ(load.failure.kind, c.kind);
      EXPECT_EQ(load.failure.byte, c.byte);
      EXPECT_EQ(load.failure.number, c.number);
    }
  }
}

// The first line of every outcome reads back as that outcome, so a server's log tells its loads apart.
TEST_F(SettingsLoaderTest, ALoadsFirstLineReadsBackAsItsOutcome) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // none: no file
    LoadOutcome outcome;
  };
  const Case cases[] = {
      {"Loaded", std::string(R"({"Debug": false})"), LoadOutcome::Loaded},
      {"Missing", std::nullopt, LoadOutcome::Missing},
      {"Failed", std::string(R"({"Debug": 1})"), LoadOutcome::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.bytes) {
      WriteConfig(*c.bytes);
    } else {
      std::filesystem::remove(ConfigPath());
    }
    const std::vector<LoadLine> lines = LoadLines(LoadSettingsFrom(ConfigPath()));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(OutcomeOfLoadLine(lines.front().message), c.outcome) << lines.front().message;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_EQ(OutcomeOfLoadLine(lines[i].message), std::nullopt) << lines[i].message;
    }
  }
  EXPECT_EQ(
      OutcomeOfLoadLine("Qorvelle config file cannot be read (it is a folder, not a file). Using default settings."),
      LoadOutcome::Unreadable);
  EXPECT_EQ(OutcomeOfLoadLine("Item x is in the blacklist. Preventing grinding."), std::nullopt);
}

TEST_F(SettingsLoaderTest, SuccessiveLoadsReplaceTheLists) {
  WriteConfig(R"({"Debug": true, "Whitelist": ["w1"], "Blacklist": ["b1", "b2"]})");
  ASSERT_EQ(Load(), std::nullopt);
  WriteConfig(R"({"Blacklist": ["b3"], "IgnoreList": ["i"]})");
  ASSERT_EQ(Load(), std::nullopt);
  EXPECT_TRUE(grind_settings.whitelist.empty());
  EXPECT_EQ(grind_settings.blacklist, Lists{"b3"});
  EXPECT_EQ(grind_settings.ignore_list, Lists{"i"});
  EXPECT_TRUE(grind_settings.debug);
}

TEST_F(SettingsLoaderTest, FailedLoadAfterGoodOneEmptiesListsAndKeepsDebug) {
  WriteConfig(R"({"Debug": true, "Blacklist": ["b"]})");
  ASSERT_EQ(Load(), std::nullopt);
  WriteConfig(R"({"Debug": false, "Blacklist": ["c"],)");
  EXPECT_NE(Load(), std::nullopt);
  EXPECT_TRUE(grind_settings.blacklist.empty());
  EXPECT_TRUE(grind_settings.debug);
  std::filesystem::remove(ConfigPath());
  EXPECT_EQ(Load(), std::nullopt);  // nor does a missing file touch it
  EXPECT_TRUE(grind_settings.debug);
}

TEST_F(SettingsLoaderTest, RethrowsTheLibrarysOwnException) {
  WriteConfig(R"({"Debug": 1})");
  try {
    LoadSettings();
    FAIL() << "no exception";
  } catch (const nlohmann::json::type_error& error) {
    EXPECT_EQ(error.id, 302);
  }
  WriteConfig("{");
  EXPECT_THROW(LoadSettings(), nlohmann::json::parse_error);
  WriteConfig("[1e400]");
  EXPECT_THROW(LoadSettings(), nlohmann::json::out_of_range);
}

TEST_F(SettingsLoaderTest, BracesInTheErrorStayLiteral) {
  WriteConfig("{\"a{}b");
  const std::optional<std::string> error = Load();
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("last read: '\"a{}b'"), std::string::npos) << *error;
  EXPECT_EQ(sink_->Messages()[0], Corrupted(*error));
}

TEST_F(SettingsLoaderTest, KeepsTheDocumentItRead) {
  WriteConfig(R"({"Blacklist": ["b"], "Other": 3})");
  ASSERT_EQ(Load(), std::nullopt);
  EXPECT_EQ(settings_document, nlohmann::json::parse(R"({"Blacklist": ["b"], "Other": 3})"));
}

}  // namespace
