// A load cut short by exhausted memory, at every allocation it makes: never part of a file's lists.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grinding/grind_rules.h"
#include "plugin_fixture.h"
#include "settings/settings_loader.h"

namespace {

// Counts down the allocations of this program; the one that reaches zero throws.
// Negative: nothing fails.
std::atomic<long> allocations_until_failure{-1};

void* Allocate(std::size_t size) {
  if (allocations_until_failure.load() >= 0 && allocations_until_failure.fetch_sub(1) == 0) {
    throw std::bad_alloc();
  }
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }

namespace {

using SettingsLoaderAllocTest = PluginTest;

// One load whose allocation number n fails (none when the load makes fewer); true when it threw.
bool LoadFailingAt(long n) {
  // The library's own destructor allocates, and no one can catch what it
  // throws; the document a load replaces is freed outside this test's reach.
  settings_document = nullptr;
  bool threw = false;
  allocations_until_failure = n;
  try {
    LoadSettings();
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  allocations_until_failure = -1;
  return threw;
}

TEST_F(SettingsLoaderAllocTest, EveryAllocationThatFailsLeavesAllListsEmptyAndDebugAsItWas) {
  CreateLogger();
  WriteConfig(R"({"Whitelist": ["w1", "w2", "w3"], "Blacklist": ["b1", "b2", "b3"], "IgnoreList": ["i1", "i2"]})");
  int failures = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
    {
      const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
      grind_settings = GrindSettings{true, {"old"}, {"old"}, {"old"}};
    }
    const bool threw = LoadFailingAt(n);
    const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
    EXPECT_TRUE(grind_settings.debug);
    if (!threw) {
      EXPECT_EQ(grind_settings.whitelist, (std::vector<std::string>{"w1", "w2", "w3"}));
      EXPECT_EQ(grind_settings.blacklist, (std::vector<std::string>{"b1", "b2", "b3"}));
      EXPECT_EQ(grind_settings.ignore_list, (std::vector<std::string>{"i1", "i2"}));
      break;
    }
    ++failures;
    EXPECT_TRUE(grind_settings.whitelist.empty());
    EXPECT_TRUE(grind_settings.blacklist.empty());
    EXPECT_TRUE(grind_settings.ignore_list.empty());
  }
  EXPECT_GT(failures, 8);  // the lists' own allocations were among those that failed
}

// A "Debug" read before a later step of the same load fails (the list fill, the
// swap into place) still counts: debug goes from false to true at some failing
// allocation and stays true for every later one.
TEST_F(SettingsLoaderAllocTest, DebugReadBeforeALaterFailureStillCounts) {
  CreateLogger();
  WriteConfig(R"({"Debug": true, "Blacklist": ["b1", "b2", "b3"], "IgnoreList": ["i1", "i2"]})");
  std::vector<bool> debug_after_failure;
  for (long n = 0;; ++n) {
    {
      const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
      grind_settings = GrindSettings{};
    }
    const bool threw = LoadFailingAt(n);
    const std::shared_lock<SettingsLock> lock(grind_settings_mutex);
    if (!threw) {
      EXPECT_TRUE(grind_settings.debug);
      break;
    }
    debug_after_failure.push_back(grind_settings.debug);
  }
  const auto first_true = std::find(debug_after_failure.begin(), debug_after_failure.end(), true);
  ASSERT_NE(first_true, debug_after_failure.end()) << "no failure came after Debug was read";
  EXPECT_EQ(std::find(first_true, debug_after_failure.end(), false), debug_after_failure.end());
  EXPECT_GT(debug_after_failure.end() - first_true, 4);  // the lists' allocations came after it
}

}  // namespace
