// Replacing a file in one step: a last look that refuses leaves the file as it is and nothing beside it.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "file_replace.h"

namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{}};
}

TEST(FileReplaceTest, ALastLookThatRefusesLeavesTheFileAsTheEditorSavedIt) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("file_replace_test-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "config.json";
  std::ofstream(file, std::ios::binary) << "as read";
  // The editor saves while the new text is written; the look just before the rename sees it.
  const auto saved_meanwhile = [&]() -> std::string {
    std::ofstream(file, std::ios::binary) << "as saved";
    return "changed";
  };
  EXPECT_EQ(ReplaceFileInOneStep(file, "fixed", {nullptr, saved_meanwhile}), "changed");
  EXPECT_EQ(Read(file), "as saved");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}), 1);

  const auto unchanged = []() -> std::string { return ""; };
  EXPECT_EQ(ReplaceFileInOneStep(file, "fixed", {nullptr, unchanged}), "");
  EXPECT_EQ(Read(file), "fixed");
  std::filesystem::remove_all(folder);
}

}  // namespace
