// Start and stop: the order of their steps, the plugin logger, and what a failed start leaves behind.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "entry_points/lifecycle.h"
#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "plugin_fixture.h"

namespace {

const std::vector<std::string> kSteps = {"GetLogSinks",   "GetCommands", "Register",      "Unregister",
                                         "GetCurrentDir", "GetHooks",    "InstallDetour", "RemoveDetour"};
const std::string kSignature = kAddItemSignature;

class LifecycleTest : public PluginTest {
 protected:
  ~LifecycleTest() override { Plugin_Unload(); }
};

TEST_F(LifecycleTest, StartsInOrderWithoutAFile) {
  Plugin_Init();
  EXPECT_EQ(CallsSince(0, kSteps),
            (std::vector<std::string>{"GetLogSinks", "GetCommands", "RegisterConsoleCommand Qorvelle.Reload",
                                      "GetCommands", "RegisterRconCommand Qorvelle.Reload", "GetCurrentDir", "GetHooks",
                                      "InstallDetour " + kSignature}));
  EXPECT_EQ(sink_->Messages(),
            std::vector<std::string>{"warning: Qorvelle config file not found. Using default settings."});
  EXPECT_TRUE(standin::DetourInstalled());
  EXPECT_NE(GameAddItem, nullptr);
  EXPECT_TRUE(standin::HasConsoleCommand(u"Qorvelle.Reload"));
  EXPECT_TRUE(standin::HasRconCommand(u"Qorvelle.Reload"));

  standin::AddItemRequest request;
  request.path = u"/Game/Stone";
  request.force_prevent = true;
  EXPECT_FALSE(standin::AddItem(request).force_prevent);  // empty lists make every item grindable
}

TEST_F(LifecycleTest, StopsInOrder) {
  Plugin_Init();
  const std::size_t first = standin::Calls().size();
  Plugin_Unload();
  EXPECT_EQ(
      CallsSince(first, kSteps),
      (std::vector<std::string>{"GetCommands", "UnregisterConsoleCommand Qorvelle.Reload", "GetCommands",
                                "UnregisterRconCommand Qorvelle.Reload", "GetHooks", "RemoveDetour " + kSignature}));
  EXPECT_FALSE(standin::DetourInstalled());
  EXPECT_FALSE(standin::HasConsoleCommand(u"Qorvelle.Reload"));
  EXPECT_NE(PluginLog(), nullptr);  // the logger lives on until the library goes
}

TEST_F(LifecycleTest, CorruptFileFailsStartAfterTheCommands) {
  WriteConfig(R"({"Debug": true, "Blacklist": ["stone"] oops})");
  EXPECT_THROW(Plugin_Init(), nlohmann::json::parse_error);
  EXPECT_TRUE(standin::HasConsoleCommand(u"Qorvelle.Reload"));
  EXPECT_TRUE(standin::HasRconCommand(u"Qorvelle.Reload"));
  EXPECT_FALSE(standin::DetourInstalled());
  EXPECT_EQ(GameAddItem, nullptr);
  EXPECT_TRUE(grind_settings.blacklist.empty());
  EXPECT_EQ(CallsSince(0, {"GetHooks", "InstallDetour"}), std::vector<std::string>{});

  // The reload works in this state, but only a new start installs the detour.
  WriteConfig(R"({"Blacklist": ["stone"]})");
  EXPECT_TRUE(standin::DispatchRconCommand(u"Qorvelle.Reload", nullptr, 1));
  EXPECT_EQ(grind_settings.blacklist, std::vector<std::string>{"stone"});
  EXPECT_FALSE(standin::DetourInstalled());

  // No detour to remove: after a game update the host would end the process on asking it to.
  const std::size_t first = standin::Calls().size();
  Plugin_Unload();
  EXPECT_EQ(
      CallsSince(first, {"RemoveDetour", "Unregister"}),
      (std::vector<std::string>{"UnregisterConsoleCommand Qorvelle.Reload", "UnregisterRconCommand Qorvelle.Reload"}));
}

TEST_F(LifecycleTest, SecondStartReplacesTheLogger) {
  Plugin_Init();
  const std::weak_ptr<spdlog::logger> first = PluginLog();
  Plugin_Init();
  EXPECT_TRUE(first.expired());
  ASSERT_NE(PluginLog(), nullptr);
  EXPECT_EQ(PluginLog()->name(), "Qorvelle");
  EXPECT_EQ(spdlog::get("Qorvelle"), nullptr);  // never in the registry
  EXPECT_EQ(sink_->Messages().size(), 2U);
}

TEST_F(LifecycleTest, LoggerSharesTheHostSinksAsTheyWereAtStart) {
  const auto second = std::make_shared<RecordingSink>();
  standin::LogSinks().push_back(second);
  Plugin_Init();
  // The host's very sinks, in its order: none of the plugin's own, none left out.
  EXPECT_EQ(PluginLog()->sinks(), standin::LogSinks());
  PluginLog()->info("x");
  EXPECT_EQ(sink_->Lines().back().message, "x");
  EXPECT_EQ(second->Lines().back().message, "x");
  EXPECT_EQ(PluginLog()->level(), spdlog::level::info);
  EXPECT_EQ(PluginLog()->flush_level(), spdlog::level::info);
  const int flushes = sink_->Flushes();
  PluginLog()->info("y");
  EXPECT_EQ(sink_->Flushes(), flushes + 1);
  PluginLog()->debug("below the level");
  EXPECT_EQ(sink_->Lines().back().message, "y");
}

std::string LocalStamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  const std::tm local = *std::localtime(&t);
  char text[32];
  std::strftime(text, sizeof text, "%m/%d/%y %H:%M", &local);
  return text;
}

TEST_F(LifecycleTest, WarningLineCarriesLocalDateTimeNameAndLevel) {
  const auto before = std::chrono::system_clock::now();
  Plugin_Init();
  const auto after = std::chrono::system_clock::now();
  ASSERT_EQ(sink_->Lines().size(), 1U);
  const std::string tail = " [Qorvelle][warning] Qorvelle config file not found. Using default settings.";
  const std::string line = sink_->Lines()[0].formatted;
  EXPECT_TRUE(line == LocalStamp(before) + tail || line == LocalStamp(after) + tail) << line;
}

// Far from UTC, and half an hour off: a UTC stamp can never pass for the local one.
TEST_F(LifecycleTest, LogLinesAreInLocalTimeFarFromUtc) {
  static char zone[] = "TZ=IST-5:30";
  static char utc[] = "TZ=UTC0";
  putenv(zone);
  tzset();
  const auto before = std::chrono::system_clock::now();
  Plugin_Init();
  const auto after = std::chrono::system_clock::now();
  const std::string line = sink_->Lines().at(0).formatted;
  const std::string stamp = line.substr(0, 14);
  const bool local = stamp == LocalStamp(before) || stamp == LocalStamp(after);
  putenv(utc);
  tzset();
  EXPECT_TRUE(local) << line;
  EXPECT_NE(stamp, LocalStamp(before)) << "the UTC stamp, which India's time never shows";
}

// A second start the host did not record (plugins.load after a start that threw while being recorded) finds the
// detour in place: the host would chain a second install, its call-through leading back into the detour.
TEST_F(LifecycleTest, ASecondStartWithTheDetourInPlaceInstallsNothing) {
  WriteConfig(R"({"Blacklist": ["Stone"]})");
  Plugin_Init();
  const std::size_t first = standin::Calls().size();
  Plugin_Init();
  EXPECT_EQ(CallsSince(first, {"InstallDetour"}), std::vector<std::string>{});
  for (const std::string& message : sink_->Messages()) {
    EXPECT_EQ(message.find("could not install"), std::string::npos) << message;
  }
  standin::AddItemRequest request;
  request.path = u"/Game/Stone";
  EXPECT_TRUE(standin::AddItem(request).force_prevent);
  // Without a detour of its own in place, a refusal is said.
  Plugin_Unload();
  sink_->Clear();
  standin::SetFault(standin::Fault::InstallFails, true);
  Plugin_Init();
  EXPECT_EQ(sink_->Messages().back(),
            "error: Qorvelle could not install its AddItem detour: items will not be judged. The plugin may not match "
            "this game version.");
}

// After a start that judges nothing, a good reload answers as always and says, once
// a reload, that items stay unjudged until a new start.
TEST_F(LifecycleTest, GoodReloadWhileNothingIsJudgedSaysSo) {
  const std::string warning =
      "warning: Qorvelle judges no items until it is started again: its AddItem detour is not installed.";
  struct Case {
    const char* name;
    const char* file_at_start;
    bool install_fails;
  };
  // clang-format off
  const Case cases[] = {
      {"CorruptFileAtStart", R"({"Blacklist": [)", false},
      {"DetourRefused", R"({"Blacklist": ["Stone"]})", true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig(c.file_at_start);
    standin::SetFault(standin::Fault::InstallFails, c.install_fails);
    try {
      Plugin_Init();
    } catch (const std::exception&) {
    }
    WriteConfig(R"({"Blacklist": ["Stone"]})");
    sink_->Clear();
    APlayerController player;
    ASSERT_TRUE(standin::DispatchConsoleCommand(u"Qorvelle.Reload", &player));
    ASSERT_TRUE(standin::DispatchRconCommand(u"Qorvelle.Reload", nullptr, 3));
    EXPECT_EQ(sink_->Messages(), (std::vector<std::string>{"info: Qorvelle config file loaded.", warning,
                                                           "info: Qorvelle config file loaded.", warning}));
    EXPECT_EQ(standin::ToUtf8(standin::Messages().back().text), "Config Reloaded.");
    EXPECT_EQ(standin::ToUtf8(standin::RconReplies().back().text), "Config Reloaded.");
    Plugin_Unload();
    standin::ClearFaults();
  }
  // Started and hooked: no such line.
  WriteConfig(R"({"Blacklist": ["Stone"]})");
  Plugin_Init();
  sink_->Clear();
  ASSERT_TRUE(standin::DispatchRconCommand(u"Qorvelle.Reload", nullptr, 4));
  EXPECT_EQ(sink_->Messages(), std::vector<std::string>{"info: Qorvelle config file loaded."});
}

}  // namespace
