// The plugin library loaded by the platform's own loader, as a host loads it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "plugin_loader.h"
#include "standin.h"
#include "utf8_path.h"

#ifndef QORVELLE_PLUGIN_FILE
#error "QORVELLE_PLUGIN_FILE names the built plugin library"
#endif

namespace {

// Loads the built library from its file, runs its init, dispatches one reload command and unloads
// it, then checks that the path it gave the messenger leads to that same file.
TEST(PluginLibraryTest, ConsoleReplyNamesThePluginsOwnFile) {
  standin::Reset();
  const std::string library = QORVELLE_PLUGIN_FILE;
  PluginEntryPoints plugin;
  std::string error;
  ASSERT_TRUE(LoadPluginLibrary(library, plugin, error)) << error;

  plugin.init();
  APlayerController player;
  ASSERT_TRUE(standin::DispatchConsoleCommand(u"Qorvelle.Reload", &player));
  plugin.unload();

  ASSERT_EQ(standin::MessengerPaths().size(), 1U);
  const std::filesystem::path reported = PathFromUtf8(standin::ToUtf8(standin::MessengerPaths()[0]));
  // Compares the files the paths lead to, so another spelling of the same path passes.
  EXPECT_TRUE(std::filesystem::equivalent(reported, PathFromUtf8(library))) << reported;
  EXPECT_EQ(standin::AllocatorReport(), "");
}

}  // namespace
