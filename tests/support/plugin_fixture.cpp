// The shared plugin test fixture and the allocator check every test ends with.
#include "plugin_fixture.h"

#include <atomic>
#include <cctype>
#include <fstream>
#include <mutex>
#include <random>

#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "settings/settings_loader.h"
#include "utf8_path.h"

namespace {

// The random number keeps test processes running side by side apart, the counter keeps folders
// within one process apart, and the test name is there for a reader.
std::filesystem::path NewServerDir() {
  static std::atomic<int> counter{0};
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info() != nullptr
                               ? ::testing::UnitTest::GetInstance()->current_test_info()->name()
                               : "test";
  std::string name;
  // A parameterised test's name holds a slash, which would split the folder name in two: "Loads/0"
  // becomes "Loads_0".
  for (char c : test) {
    name.push_back(std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_');
  }
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("qorvelle-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

void ExpectAllocatorClean() { EXPECT_EQ(standin::AllocatorReport(), ""); }

PluginTest::PluginTest() : server_dir_(NewServerDir()) {
  ResetPluginState();
  standin::Reset();
  // Must follow Reset, like the calls below it, or the fresh host would lose what is set here.
  standin::SetCurrentDir(GenericUtf8(server_dir_));
  standin::SetCallingModule("Qorvelle");
  standin::LogSinks().push_back(sink_);
}

PluginTest::~PluginTest() {
  ResetPluginState();
  ExpectAllocatorClean();
  standin::Reset();
  // The overload with an error code does not throw when a file cannot be deleted, which inside a
  // destructor would end the whole run.
  std::error_code ignored;
  std::filesystem::remove_all(server_dir_, ignored);
}

void PluginTest::ResetPluginState() {
  {
    const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
    grind_settings = GrindSettings{};
  }
  settings_document = nullptr;
  GameAddItem = nullptr;
  add_item_detour_in_place = false;
  DropPluginLog();
}

std::filesystem::path PluginTest::ConfigPath() const {
  return server_dir_ / "ArkApi" / "Plugins" / "Qorvelle" / "config.json";
}

void PluginTest::WriteConfig(const std::string& bytes) const {
  std::filesystem::create_directories(ConfigPath().parent_path());
  // Binary mode writes the bytes unchanged on Windows too, and the temporary stream closes at the
  // end of the statement, so the file is complete on return.
  std::ofstream(ConfigPath(), std::ios::binary | std::ios::trunc) << bytes;
}

void PluginTest::CreateLogger() { CreatePluginLog(); }

std::vector<std::string> PluginTest::CallsSince(std::size_t first, const std::vector<std::string>& ops) {
  const std::vector<std::string> all = standin::Calls();
  std::vector<std::string> out;
  for (std::size_t i = first; i < all.size(); ++i) {
    bool keep = ops.empty();
    for (const std::string& op : ops) {
      // Searching backwards from position 0 can match nowhere but at the start, so this is a
      // prefix test.
      keep = keep || all[i].rfind(op, 0) == 0;
    }
    if (keep) {
      out.push_back(all[i]);
    }
  }
  return out;
}
