// qorvelle-check's own host: the contract's strings and compare over the C heap, and a loud refusal for what only a
// game would ask of it.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tool_host.h"

namespace {

TEST(ToolHostTest, StringsAndTheCompareAreTheHosts) {
  const FString narrow("Stone\xE9");  // one unit a byte, as the host widens narrow text
  ASSERT_EQ(narrow.Length(), 6);
  EXPECT_EQ(narrow.data[5], u'\u00E9');
  EXPECT_EQ(narrow.data[6], 0);
  const FString wide(u"stonE\u00E9");
  EXPECT_EQ(FGenericPlatformStricmp::Strnicmp(narrow.data, wide.data, 6), 0);
  EXPECT_NE(FGenericPlatformStricmp::Strnicmp(u"\u00E9", u"\u00C9", 1), 0);  // only ASCII letters are folded
  const FString units = ToolHostString(std::u16string(u"a\0b", 3));
  ASSERT_EQ(units.Length(), 3);  // NULs kept, where the contract's constructors stop
  EXPECT_EQ(units.data[2], u'b');
  EXPECT_EQ(ToolHostString(u"").data, nullptr);
  const FString empty("");
  EXPECT_EQ(empty.data, nullptr);
}

TEST(ToolHostTest, TheGameAllocatorIsThere) {
  const auto allocate = GetGameFunction<MallocFn>(kMallocName);
  const auto release = GetGameFunction<FreeFn>(kFreeName);
  void* block = allocate(64, 8);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0, 64);
  release(block);
}

TEST(ToolHostDeathTest, WhatOnlyAGameAsksIsRefusedLoudly) {
  EXPECT_DEATH(AsaApi::GetHooks(), "qorvelle-check: its host has no hooks: the tool judges files, it runs no game");
  EXPECT_DEATH(AsaApi::GetCommands(), "its host has no commands");
  EXPECT_DEATH(AsaApi::GetApiUtils(), "its host has no services");
  EXPECT_DEATH(GetAddress(kAddItemSignature), "its host has no game function \"UPrimalInventoryComponent.AddItem");
  EXPECT_DEATH(GetBitField(nullptr, "FItemNetInfo.bIsEngram"), "its host has no game object's bit field");
  EXPECT_DEATH(AsaApi::Tools::GetCurrentDir(), "its host has no server folder of its own");
}

}  // namespace
