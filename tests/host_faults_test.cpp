// The host's bad days: each fault switch of the stand-in, and what the plugin does then.
#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entry_points/lifecycle.h"
#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "plugin_fixture.h"
#include "settings/reload_commands.h"
#include "utf8_path.h"

namespace {

const std::u16string kReload = u"Qorvelle.Reload";

class HostFaultsTest : public PluginTest {
 protected:
  ~HostFaultsTest() override { Plugin_Unload(); }
};

// A long path's narrow form normally comes from the game allocator; with none
// to give, the line shows the path cut to the 127 units the stack holds.
TEST_F(HostFaultsTest, MallocNullCutsTheLongPathInTheDebugLine) {
  WriteConfig(R"({"Debug": true})");
  Plugin_Init();
  standin::SetFault(standin::Fault::MallocNull, true);
  for (const std::size_t length : {127U, 128U, 1000U}) {
    SCOPED_TRACE(length);
    standin::ClearCalls();
    standin::AddItemRequest request;
    request.path = std::u16string(length, u'x');
    request.force_prevent = true;
    const standin::AddItemOutcome outcome = standin::AddItem(request);
    EXPECT_EQ(outcome.error, "");
    EXPECT_FALSE(outcome.force_prevent);  // the verdict does not depend on the line
    EXPECT_EQ(sink_->Messages().back(), "info: Item " + std::string(std::min<std::size_t>(length, 127), 'x') +
                                            " is not in the ignore list. Allowing grinding.");
    const std::vector<std::string> malloc_calls = CallsSince(0, {"Malloc", "Free (refused)"});
    EXPECT_EQ(malloc_calls, length < 128 ? std::vector<std::string>{} : std::vector<std::string>{"Malloc -> null"});
  }
}

// The console reply cannot be shown without a messenger; the reload still
// happens, and RCON, which needs none, still answers.
TEST_F(HostFaultsTest, NoMessengerReloadsAndSendsNoConsoleReply) {
  Plugin_Init();
  standin::SetFault(standin::Fault::NoMessenger, true);
  APlayerController player;
  RCONClientConnection connection{1};
  for (const char* file : {R"({"Blacklist": ["b"]})", "{"}) {
    SCOPED_TRACE(file);
    WriteConfig(file);
    const std::size_t paths_before = standin::MessengerPaths().size();
    ASSERT_TRUE(standin::DispatchConsoleCommand(kReload, &player));
    EXPECT_EQ(standin::MessengerPaths().size(), paths_before + 1);  // asked for all the same
    EXPECT_TRUE(standin::Messages().empty());
    const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
    EXPECT_EQ(grind_settings.blacklist,
              std::string(file) == "{" ? std::vector<std::string>{} : std::vector<std::string>{"b"});
  }
  ASSERT_TRUE(standin::DispatchRconCommand(kReload, &connection, 5));
  ASSERT_EQ(standin::RconReplies().size(), 1U);
}

// Without its detour the plugin judges nothing: the start says so in one error
// line and otherwise completes.
TEST_F(HostFaultsTest, InstallFailsIsLoggedAndTheStartCompletes) {
  standin::SetFault(standin::Fault::InstallFails, true);
  WriteConfig(R"({"Blacklist": ["stone"]})");
  Plugin_Init();
  EXPECT_EQ(
      sink_->Messages(),
      (std::vector<std::string>{
          "info: Qorvelle config file loaded.", std::string("error: [Qorvelle] Hook failed for ") + kAddItemSignature,
          "error: Qorvelle could not install its AddItem detour: items will not be judged. The plugin may not "
          "match this game version."}));
  EXPECT_FALSE(standin::DetourInstalled());
  EXPECT_EQ(GameAddItem, nullptr);
  EXPECT_TRUE(standin::HasConsoleCommand(kReload));
  EXPECT_TRUE(standin::HasRconCommand(kReload));
  standin::AddItemRequest request;
  request.path = u"/Game/Stone";
  const standin::AddItemOutcome outcome = standin::AddItem(request);
  EXPECT_EQ(outcome.error, "");
  EXPECT_FALSE(outcome.force_prevent);  // reached the game unjudged

  standin::ClearFaults();
  Plugin_Init();  // a later start that installs judges again
  EXPECT_TRUE(standin::AddItem(request).force_prevent);
}

// The fixture turns every switch off again, so a test never leaks its fault.
TEST_F(HostFaultsTest, ResetClearsEveryFault) {
  for (const standin::FaultInfo& row : standin::FaultTable()) {
    standin::SetFault(row.fault, true);
  }
  standin::Reset();
  for (const standin::FaultInfo& row : standin::FaultTable()) {
    EXPECT_FALSE(standin::FaultOn(row.fault)) << row.word;
  }
  standin::SetCurrentDir(GenericUtf8(ServerDir()));
  standin::LogSinks().push_back(sink_);
  Plugin_Init();
  EXPECT_TRUE(standin::DetourInstalled());
  APlayerController player;
  ASSERT_TRUE(standin::DispatchConsoleCommand(kReload, &player));
  EXPECT_EQ(standin::Messages().size(), 1U);
  EXPECT_NE(GetGameFunction<MallocFn>(kMallocName), nullptr);
  void* block = GetGameFunction<MallocFn>(kMallocName)(8, 0);
  EXPECT_NE(block, nullptr);
  GetGameFunction<FreeFn>(kFreeName)(block);
}

}  // namespace
