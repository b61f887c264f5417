// The settings loader on Linux: a server folder whose name is not UTF-8 is found by its bytes.
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "grinding/grind_rules.h"
#include "plugin_fixture.h"
#include "settings/settings_loader.h"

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

}  // namespace
