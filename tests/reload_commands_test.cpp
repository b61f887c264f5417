// The reload command on the console and over RCON: the registry calls and exactly one reply each time.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "plugin_fixture.h"
#include "settings/reload_commands.h"
#include "utf8_path.h"

namespace {

// Dispatches the commands that SetReloadCommands registers and reads back what the host recorded:
// messages, replies, messenger paths, registry calls and log lines. The fixture registers both
// commands before each test and removes them afterwards, so a test that calls standin::Reset
// registers them again before it dispatches. Console and RCON both run the loader on the config
// file below the host's current directory; the console answers the player with a coloured message,
// RCON answers the connection with a reply that carries the request's id.
const std::u16string kName = u"Qorvelle.Reload";
// The library's text for the six bytes {"a{}b: the string opened at column 2 is still open when
// the input ends, which counts as column 7. The {} has to come through literally, not as a format
// placeholder.
const std::string kBadFileError =
    "[json.exception.parse_error.101] parse error at line 1, column 7: syntax error while parsing object key - "
    "invalid string: missing closing quote; last read: '\"a{}b'; expected string literal";

// The destructor's body removes the commands before the members and PluginTest are torn down.
class ReloadCommandsTest : public PluginTest {
 protected:
  ReloadCommandsTest() {
    CreateLogger();
    SetReloadCommands(true);
  }
  ~ReloadCommandsTest() override { SetReloadCommands(false); }

  APlayerController player_;
  RCONClientConnection connection_{5};
};

bool SameColor(const MessageColor& a, const MessageColor& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST_F(ReloadCommandsTest, AddsConsoleFirstAndRemovesUnderTheSameName) {
  // The fixture has registered both already; taking them away lets the loop begin with an add from
  // nothing.
  SetReloadCommands(false);
  EXPECT_FALSE(standin::HasConsoleCommand(kName));
  EXPECT_FALSE(standin::HasRconCommand(kName));
  for (const bool add : {true, false}) {
    SCOPED_TRACE(add ? "add" : "remove");
    const std::size_t first = standin::Calls().size();
    SetReloadCommands(add);
    const std::vector<std::string> calls =
        CallsSince(first, {"GetCommands", "Register", "Unregister", "FString", "Free"});
    // Also keeps calls[0] below within bounds.
    ASSERT_EQ(calls.size(), 6U);
    // Block numbers are not known beforehand, so this one is read from the first call:
    // "FString(narrow) -> #12" would give "#12". The last call must then free that same block.
    const std::string block = calls[0].substr(calls[0].find('#'));
    const std::string verb = add ? "Register" : "Unregister";
    // One name string serves both registries, so it may be released only after the second of them
    // has been called.
    EXPECT_EQ(calls, (std::vector<std::string>{"FString(narrow) -> " + block, "GetCommands",
                                               verb + "ConsoleCommand Qorvelle.Reload", "GetCommands",
                                               verb + "RconCommand Qorvelle.Reload", "Free " + block}));
    EXPECT_EQ(standin::HasConsoleCommand(kName), add);
    EXPECT_EQ(standin::HasRconCommand(kName), add);
  }
  // The loop ends with both removed; this gives the fixture's destructor something to remove
  // again.
  SetReloadCommands(true);
}

TEST_F(ReloadCommandsTest, ConsoleAnswersInGreenOrRed) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    std::u16string reply;
    MessageColor color;
  };
  // The first two rows answer in green, since a missing file only means default settings and
  // throws nothing. The last two files make the loader throw, and the exception's text follows the
  // prefix.
  const Case cases[] = {
      {"ValidFile", R"({"Blacklist": ["b"]})", u"Config Reloaded.", {0, 1, 0, 1}},
      {"MissingFile", nullptr, u"Config Reloaded.", {0, 1, 0, 1}},
      {"BrokenFileWithBracesInError",
       "{\"a{}b",
       u"Failed to reload config. ERROR: [json.exception.parse_error.101] parse error at line 1, column 7: syntax "
       u"error while parsing object key - invalid string: missing closing quote; last read: '\"a{}b'; expected string "
       u"literal",
       {1, 0, 0, 1}},
      {"WrongDebug",
       R"({"Debug": "yes"})",
       u"Failed to reload config. ERROR: [json.exception.type_error.302] type must be boolean, but is string",
       {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before recorded, so that one message can be expected each time; the
    // commands, the log sink and the server folder are then set up again.
    standin::Reset();
    SetReloadCommands(true);
    standin::LogSinks().push_back(sink_);
    standin::SetCurrentDir(GenericUtf8(ServerDir()));
    // Does nothing when there is no file, so a nullptr case runs without one whatever the case
    // before it wrote.
    std::filesystem::remove_all(ConfigPath());
    if (c.file != nullptr) {
      WriteConfig(c.file);
    }
    ASSERT_TRUE(standin::DispatchConsoleCommand(kName, &player_));
    const std::vector<standin::ColoredMessage> messages = standin::Messages();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].player, &player_);
    EXPECT_EQ(standin::ToUtf8(messages[0].text), standin::ToUtf8(c.reply));
    EXPECT_TRUE(SameColor(messages[0].color, c.color));
    EXPECT_FALSE(standin::MessengerHeld());
  }
}

TEST_F(ReloadCommandsTest, ConsoleWithoutPlayerReloadsAndSendsNothing) {
  for (const char* file : {R"({"Blacklist": ["b"]})", "{"}) {
    SCOPED_TRACE(file);
    WriteConfig(file);
    // A marker that neither load keeps: the good file leaves {"b"}, the broken one an empty list.
    grind_settings.blacklist = {"old"};
    ASSERT_TRUE(standin::DispatchConsoleCommand(kName, nullptr));
    EXPECT_NE(grind_settings.blacklist, std::vector<std::string>{"old"});  // the loader ran
    EXPECT_TRUE(standin::Messages().empty());
    EXPECT_EQ(standin::MessengerPaths().size(), 1U);  // asked, then let go
    EXPECT_FALSE(standin::MessengerHeld());
    // Drops the recorded path, so the second file is again expected to show one and not two.
    standin::Reset();
    SetReloadCommands(true);
    standin::SetCurrentDir(GenericUtf8(ServerDir()));
  }
}

TEST_F(ReloadCommandsTest, ConsoleIdentifiesThePluginByItsModuleFile) {
  // Another folder current now than at load: the path is the module's still.
  const std::filesystem::path folder_before = std::filesystem::current_path();
  std::filesystem::current_path(ServerDir());
  ASSERT_TRUE(standin::DispatchConsoleCommand(kName, &player_));
  std::filesystem::current_path(folder_before);
  ASSERT_EQ(standin::MessengerPaths().size(), 1U);
  // Linked into this test program, the plugin's module is the program itself.
  const std::filesystem::path module = standin::ToUtf8(standin::MessengerPaths()[0]);
  EXPECT_TRUE(module.is_absolute()) << module;
  EXPECT_EQ(module, module.lexically_normal());  // no "." or ".." on the way
  EXPECT_TRUE(std::filesystem::exists(module)) << module;
}

TEST_F(ReloadCommandsTest, RconAnswersTheRequestWithItsOwnId) {
  struct Case {
    const char* name;
    const char* file;
    int32_t id;
    std::string reply;
  };
  // The ids reach both ends of int32_t, and each must come back unchanged. The lowest is written
  // as a subtraction because 2147483648 by itself does not fit an int. The last reply lacks the
  // console's "Failed to reload config. ERROR: " prefix.
  const Case cases[] = {
      {"Success", R"({"Whitelist": ["w"]})", 1, "Config Reloaded."},
      {"MissingFile", nullptr, 77, "Config Reloaded."},
      {"NegativeId", R"({})", -9, "Config Reloaded."},
      {"LargestId", R"({})", INT32_MAX, "Config Reloaded."},
      {"FailureIsTheBareError", "{\"a{}b", -2147483647 - 1, kBadFileError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ConfigPath());
    if (c.file != nullptr) {
      WriteConfig(c.file);
    }
    // Nothing is reset between these cases, so replies pile up and only the growth by one is
    // checked.
    const std::size_t before = standin::RconReplies().size();
    ASSERT_TRUE(standin::DispatchRconCommand(kName, &connection_, c.id));
    const std::vector<standin::RconReply> replies = standin::RconReplies();
    ASSERT_EQ(replies.size(), before + 1);
    EXPECT_EQ(replies.back().connection, &connection_);
    EXPECT_EQ(replies.back().request_id, c.id);
    EXPECT_EQ(replies.back().n, 0);
    EXPECT_EQ(standin::ToUtf8(replies.back().text), c.reply);
  }
  EXPECT_TRUE(standin::Messages().empty());
}

// While items are judged (a started plugin); otherwise see LifecycleTest.GoodReloadWhileNothingIsJudgedSaysSo.
TEST_F(ReloadCommandsTest, HandlersLogNothingOfTheirOwn) {
  add_item_detour_in_place = true;
  WriteConfig("{");
  standin::DispatchConsoleCommand(kName, &player_);
  standin::DispatchRconCommand(kName, &connection_, 3);
  WriteConfig("{}");
  standin::DispatchConsoleCommand(kName, &player_);
  standin::DispatchRconCommand(kName, &connection_, 4);
  const std::vector<std::string> lines = sink_->Messages();
  ASSERT_EQ(lines.size(), 6U);  // the loader's two lines twice, then its one line twice
  EXPECT_EQ(lines[4], "info: Qorvelle config file loaded.");
  EXPECT_EQ(lines[5], "info: Qorvelle config file loaded.");
}

}  // namespace
