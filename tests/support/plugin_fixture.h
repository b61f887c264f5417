// The fixture every plugin test starts from: a clean stand-in host, clean plugin state, and the allocator checks at the
// end.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_sink.h"
#include "standin.h"

// Resets the stand-in and the plugin's process-wide state on construction and
// again on destruction, after checking that no game-allocator block is live and
// that the allocator saw no misuse.
class PluginTest : public ::testing::Test {
 protected:
  PluginTest();
  ~PluginTest() override;

  // The folder the host reports as its current directory: new and empty per test.
  const std::filesystem::path& ServerDir() const { return server_dir_; }
  std::filesystem::path ConfigPath() const;
  void WriteConfig(const std::string& bytes) const;

  // The plugin logger over the host's sinks, as the plugin's start makes it.
  void CreateLogger();

  // Recorded host calls from `first` on, with those that do not start with one of
  // `ops` left out (an empty `ops` keeps everything).
  static std::vector<std::string> CallsSince(std::size_t first, const std::vector<std::string>& ops = {});

  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();

 private:
  static void ResetPluginState();
  std::filesystem::path server_dir_;
};

// Check shared by every test: no block live, no bad free.
void ExpectAllocatorClean();
