// The settings loader on Linux: a server folder whose name is not UTF-8 is found by its bytes, and what is there but
// gives no file (a FIFO, a device, a link loop, no permission) is said, never waited on.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "grinding/grind_rules.h"
#include "open_handles.h"
#include "plugin_fixture.h"
#include "settings/settings_loader.h"
#include "utf8_path.h"

namespace {

class SettingsLoaderPosixTest : public PluginTest {
 protected:
  SettingsLoaderPosixTest() { CreateLogger(); }
};

TEST_F(SettingsLoaderPosixTest, FolderNamedInBytesThatAreNotUtf8) {
  const std::filesystem::path dir = ServerDir() / std::filesystem::path(std::string("Ascend\xE9\xFF"));
  std::filesystem::create_directories(dir / "ArkApi/Plugins/Qorvelle");
  std::ofstream(dir / "ArkApi/Plugins/Qorvelle/config.json") << R"({"Blacklist": ["found"]})";
  standin::SetCurrentDir(standin::HostDirText(dir, standin::DirEncoding::Utf8));
  LoadSettings();
  EXPECT_EQ(grind_settings.blacklist, std::vector<std::string>{"found"});
  EXPECT_EQ(sink_->Messages(), std::vector<std::string>{"info: Qorvelle config file loaded."});
}

using Lists = std::vector<std::string>;

TEST_F(SettingsLoaderPosixTest, ThereButNoFileToRead) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* line;
  };
  const Case cases[] = {
      {"Fifo", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); },
       "warning: Qorvelle config file cannot be read (it is not a regular file). Using default settings."},
      {"LinkToADevice", [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/null", at); },
       "warning: Qorvelle config file cannot be read (it is not a regular file). Using default settings."},
      {"LinkLoop", [](const std::filesystem::path& at) { std::filesystem::create_symlink(at, at); },
       "warning: Qorvelle config file cannot be read (Too many levels of symbolic links). Using default settings."},
      {"DanglingLinkIsNotThere",
       [](const std::filesystem::path& at) { std::filesystem::create_symlink(at.parent_path() / "gone.json", at); },
       "warning: Qorvelle config file not found. Using default settings."},
      {"AFileWhereTheFolderShouldBe",
       [](const std::filesystem::path& at) {
         std::filesystem::remove_all(at.parent_path());
         std::ofstream(at.parent_path()) << "{}";
       },
       "warning: Qorvelle config file not found. Using default settings."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(ConfigPath().parent_path());
    std::filesystem::create_directories(ConfigPath().parent_path());
    c.make(ConfigPath());
    sink_->Clear();
    grind_settings.blacklist = {"old"};
    EXPECT_NO_THROW(LoadSettings());
    EXPECT_TRUE(grind_settings.blacklist.empty());
    EXPECT_EQ(sink_->Messages(), Lists{c.line});
    // The load as a value, as qorvelle-check takes it, says the same.
    sink_->Clear();
    const SettingsLoad load = LoadSettingsFrom(ConfigPath());
    EXPECT_NE(load.outcome, LoadOutcome::Loaded);
    LogSettingsLoad(load);
    EXPECT_EQ(sink_->Messages(), Lists{c.line});
    std::filesystem::remove_all(ConfigPath().parent_path());
  }
}

// A name longer than the system takes is there for all anyone can tell: it cannot be read, it is not missing.
TEST_F(SettingsLoaderPosixTest, NameTooLongCannotBeRead) {
  standin::SetCurrentDir(GenericUtf8(ServerDir() / std::string(300, 'a')));
  EXPECT_NO_THROW(LoadSettings());
  EXPECT_EQ(sink_->Messages(),
            Lists{"warning: Qorvelle config file cannot be read (File name too long). Using default settings."});
}

// A file of the kernel's reports size 0 and still has bytes: it is read, not "kept changing".
TEST_F(SettingsLoaderPosixTest, SizelessFileWithBytesIsRead) {
  const SettingsLoad load = LoadSettingsFrom("/proc/version");
  EXPECT_NE(load.outcome, LoadOutcome::Unreadable) << load.problem;
  EXPECT_FALSE(load.bytes.empty());
}

// Loads of what is no file give back what they opened (the other kinds: SettingsLoaderTest.LoadsLeaveNoHandleOpen).
TEST_F(SettingsLoaderPosixTest, FifoLoadsLeaveNoDescriptorOpen) {
  std::filesystem::create_directories(ConfigPath().parent_path());
  const std::size_t before = OpenHandles();
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(mkfifo(ConfigPath().c_str(), 0600), 0);
    LoadSettings();
    static_cast<void>(LoadSettingsFrom(ConfigPath()));
    std::filesystem::remove(ConfigPath());
  }
  EXPECT_EQ(OpenHandles(), before);
}

// Root reads any file, so the permission case is only seen as another user.
TEST_F(SettingsLoaderPosixTest, NoReadPermission) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root reads every file; tests/tools/bad_input.sh checks this as another user";
  }
  std::ofstream(ConfigPath()) << "{}";
  std::filesystem::permissions(ConfigPath(), std::filesystem::perms::none);
  EXPECT_NO_THROW(LoadSettings());
  EXPECT_EQ(sink_->Messages(),
            Lists{"warning: Qorvelle config file cannot be read (Permission denied). Using default settings."});
}

}  // namespace
