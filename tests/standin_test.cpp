// The stand-in host refuses what a real host or game would crash on, loudly.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugin_fixture.h"

namespace {

using StandinDeathTest = PluginTest;

// A name the host's offsets lack ends the process as the host ends it, the name and the plugin said.
TEST_F(StandinDeathTest, UnresolvedNamesEndTheProcessNamingThemselves) {
  const auto ended = testing::ExitedWithCode(standin::kHostEndedProcess);
  EXPECT_EXIT(GetAddress("UPrimalInventoryComponent.GetOwner()"), ended,
              "Failed to get the offset of 'UPrimalInventoryComponent.GetOwner\\(\\)'.\nRequested by: plugin Qorvelle");
  FItemNetInfo item;
  EXPECT_EXIT(GetBitField(&item, "FItemNetInfo.bIsEngrams"), ended,
              "Failed to get the bitfield address of 'FItemNetInfo.bIsEngrams'");
  EXPECT_EXIT(GetAddress(&item, "FItemNetInfo.Archetype"), ended,
              "Failed to get the offset of 'FItemNetInfo.Archetype'");
  // A real host knows the names exactly: a blank or a lost "&" is another name.
  EXPECT_EXIT(GetAddress("FMemory.Malloc(unsigned __int64,unsignedint)"), ended,
              "Failed to get the offset of 'FMemory.Malloc\\(unsigned __int64,unsignedint\\)'");
  EXPECT_EXIT(GetAddress("RCONClientConnection.SendMessage(int,int,FString)"), ended,
              "Failed to get the offset of 'RCONClientConnection.SendMessage\\(int,int,FString\\)'");
}

// Each misuse of a block, from the stand-in's view: every one a violation, none a crash.
TEST_F(StandinDeathTest, AllocatorChecksSizeAlignmentAndWritesOutsideBlocks) {
  const auto malloc_fn = GetGameFunction<MallocFn>("FMemory.Malloc(unsigned__int64,unsignedint)");
  const auto free_fn = GetGameFunction<FreeFn>("FMemory.Free(void*)");
  struct Case {
    const char* name;
    uint32_t alignment;
    int write_at;  // relative to the block's start; 0 writes nothing outside
    bool free_it;
    const char* violation;
  };
  // clang-format off
  const Case cases[] = {
      {"InsideIsFine", 0, 0, true, ""},
      {"OneBytePastTheEnd", 0, 10, true, "of 10 bytes was written past its end"},
      {"OneByteBeforeTheStart", 0, -1, true, "of 10 bytes was written before its start"},
      {"AnAlignmentOtherThanZero", 8, 0, true, "FMemory.Malloc asked for alignment 8, not 0"},
      {"PastTheEndOfABlockStillLive", 0, 12, false, "of 10 bytes was written past its end"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* block = static_cast<unsigned char*>(malloc_fn(10, c.alignment));
    std::memset(block, 'x', 10);
    if (c.write_at != 0) {
      block[c.write_at] = 0;  // NOLINT(clang-analyzer-security.ArrayBound): the stray write under test
    }
    if (c.free_it) {
      free_fn(block);
    }
    const std::string report = standin::AllocatorReport();
    if (*c.violation == '\0') {
      EXPECT_EQ(report, "");
    } else {
      EXPECT_NE(report.find(c.violation), std::string::npos) << report;
    }
    if (!c.free_it) {
      free_fn(block);  // its guard was made good again when reported: said once, not again here
    }
    EXPECT_EQ(standin::Violations().size(), *c.violation == '\0' ? 0U : 1U);
    standin::Reset();  // the violations were made on purpose
  }
}

TEST_F(StandinDeathTest, BadFreesAreRecordedAsViolations) {
  FString text("abc");
  char16_t* block = text.data;
  text.Release();
  ASSERT_EQ(standin::LiveBlocks(), 0U);
  GetGameFunction<FreeFn>(kFreeName)(block);
  GetGameFunction<FreeFn>(kFreeName)(nullptr);
  const std::vector<std::string> violations = standin::Violations();
  ASSERT_EQ(violations.size(), 2U);
  EXPECT_NE(violations[0].find("FMemory.Free of a block that is not live"), std::string::npos);
  EXPECT_EQ(violations[1], "FMemory.Free called with a null pointer");
  standin::Reset();  // this test made the violations on purpose
}

// The engine's strings grow by Realloc: the bytes kept up to the smaller size, the old block freed, a null block a
// new one, a size of 0 a Free, and a block that is not live refused. Malloc's null fault leaves it alone.
TEST_F(StandinDeathTest, ReallocKeepsTheBytesAndRefusesABlockNotLive) {
  using ReallocFn = void* (*)(void*, uint64_t, uint32_t);
  const auto realloc_fn = GetGameFunction<ReallocFn>("FMemory.Realloc(void*,unsigned__int64,unsignedint)");
  standin::SetFault(standin::Fault::MallocNull, true);
  auto* block = static_cast<char*>(realloc_fn(nullptr, 4, 0));
  ASSERT_NE(block, nullptr);
  std::copy_n("abcd", 4, block);
  auto* grown = static_cast<char*>(realloc_fn(block, 8, 0));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(std::string(grown, 4), "abcd");
  auto* shrunk = static_cast<char*>(realloc_fn(grown, 2, 0));
  EXPECT_EQ(std::string(shrunk, 2), "ab");
  EXPECT_EQ(standin::LiveBlocks(), 1U);  // each old block freed
  EXPECT_EQ(realloc_fn(shrunk, 0, 0), nullptr);
  EXPECT_EQ(standin::LiveBlocks(), 0U);
  EXPECT_EQ(standin::AllocatorReport(), "");
  char not_a_block[8];
  EXPECT_EQ(realloc_fn(not_a_block, 8, 0), nullptr);
  const std::vector<std::string> violations = standin::Violations();
  ASSERT_EQ(violations.size(), 1U);
  EXPECT_NE(violations[0].find("FMemory.Realloc of a block that is not live"), std::string::npos);
  standin::Reset();  // the violation was made on purpose
}

TEST_F(StandinDeathTest, StringsCountTheirTerminatorAndEmptyHasNoBuffer) {
  const FString empty("");
  EXPECT_EQ(empty.data, nullptr);
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.Length(), 0);
  const FString text("\xE9t");
  EXPECT_EQ(text.count, 3);
  EXPECT_EQ(text.data[0], u'\u00E9');  // one code unit per byte
  EXPECT_EQ(standin::LiveBlocks(), 1U);
}

TEST_F(StandinDeathTest, MovedStringOwnsTheOnlyBuffer) {
  FString a("abc");
  FString b(std::move(a));
  // The moved-from state is what is under test.
  EXPECT_EQ(a.data, nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.count, 0);
  FString c;
  c = std::move(b);
  EXPECT_EQ(b.data, nullptr);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(c.Length(), 3);
  EXPECT_EQ(standin::LiveBlocks(), 1U);
}

TEST_F(StandinDeathTest, BitFieldWritesOnlyItsOwnBits) {
  uint32_t word = 0xFFFFFFFFu;
  const BitField wide{&word, 4, 3};
  wide.Clear();
  EXPECT_EQ(word, 0xFFFFFF8Fu);
  EXPECT_FALSE(wide.Get());
  wide.Set();
  EXPECT_EQ(word, 0xFFFFFF9Fu);  // the value 1, not all ones
  EXPECT_TRUE(wide.Get());
  uint32_t top = 0;
  const BitField last{&top, 31, 1};
  last.Set();
  EXPECT_EQ(top, 0x80000000u);
}

TEST_F(StandinDeathTest, Utf8IsDecodedStrictly) {
  struct Case {
    const char* name;
    std::string bytes;
    bool valid;
    std::u16string units;
  };
  // clang-format off
  const Case cases[] = {
      {"Ascii", "/Game", true, u"/Game"},
      {"TwoBytes", "\xC3\xA9", true, u"\u00E9"},
      {"FourBytesIsAPair", "\xF0\x9F\x98\x80", true, u"\U0001F600"},
      {"OverlongSlash", "\xC0\xAF", false, u"\uFFFD\uFFFD"},
      {"EncodedSurrogate", "\xED\xA0\x80", false, u"\uFFFD\uFFFD\uFFFD"},
      {"AboveU10FFFF", "\xF4\x90\x80\x80", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"LoneContinuation", "a\x80z", false, u"a\uFFFDz"},
      {"CutShort", "\xC3", false, u"\uFFFD"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool valid = !c.valid;
    const std::u16string units = standin::FromUtf8(c.bytes, &valid);
    EXPECT_EQ(valid, c.valid);
    if (c.valid) {
      EXPECT_EQ(units, c.units);
      EXPECT_EQ(standin::ToUtf8(units), c.bytes);
    } else {
      EXPECT_NE(units.find(u'\uFFFD'), std::u16string::npos);
      EXPECT_EQ(units.find(u'/'), std::u16string::npos);  // never the character an overlong form spells
    }
  }
  EXPECT_EQ(standin::ToUtf8(u"a\xD800"
                            u"b\xDC00"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

}  // namespace

namespace {

AddItemFn test_call_through = nullptr;
int test_detour_entries = 0;

UPrimalItem* CountingDetour(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2, GameBool p3,
                            GameBool p4, FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8, AShooterCharacter* p9,
                            GameBool p10, GameBool p11, GameBool p12, GameBool p13, GameBool p14, GameBool p15) {
  ++test_detour_entries;
  return test_call_through(inventory, item, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15);
}

}  // namespace

// The host's command list: a second registration is a second entry behind the first, a removal takes the first, and
// a command line's first word finds its entry without regard to case.
TEST_F(StandinDeathTest, CommandsAppendAndTheFirstOfANameAnswers) {
  std::vector<int> answered;
  const FString name("Qorvelle.Reload");
  const FString other_case("qorvelle.RELOAD");
  AsaApi::GetCommands().RegisterConsoleCommand(name,
                                               [&](APlayerController*, FString*, bool) { answered.push_back(1); });
  AsaApi::GetCommands().RegisterConsoleCommand(other_case,
                                               [&](APlayerController*, FString*, bool) { answered.push_back(2); });
  ASSERT_TRUE(standin::DispatchConsoleCommand(u"QORVELLE.reload now", nullptr));
  EXPECT_EQ(answered, std::vector<int>{1});
  EXPECT_TRUE(AsaApi::GetCommands().UnregisterConsoleCommand(name));
  ASSERT_TRUE(standin::DispatchConsoleCommand(u"Qorvelle.Reload", nullptr));
  EXPECT_EQ(answered, (std::vector<int>{1, 2}));
  EXPECT_TRUE(AsaApi::GetCommands().UnregisterConsoleCommand(name));
  EXPECT_FALSE(standin::HasConsoleCommand(u"Qorvelle.Reload"));
  EXPECT_FALSE(AsaApi::GetCommands().UnregisterConsoleCommand(name));
}

// Every install writes the raw address first: the first attach leaves the game's own code as the call-through, a
// removal and a failed attach null it, and a second install while one is in place leads back into the detour.
TEST_F(StandinDeathTest, HooksChainAndNullAsTheHostsDo) {
  standin::AddItemRequest request;
  request.path = u"/Game/Stone";
  ASSERT_TRUE(InstallDetour(kAddItemSignature, &CountingDetour, &test_call_through));
  EXPECT_EQ(standin::AddItem(request).error, "");
  EXPECT_EQ(test_detour_entries, 1);
  EXPECT_TRUE(RemoveDetour(kAddItemSignature, &CountingDetour));
  EXPECT_EQ(test_call_through, nullptr);
  EXPECT_FALSE(RemoveDetour(kAddItemSignature, &CountingDetour));

  standin::SetFault(standin::Fault::InstallFails, true);
  test_call_through = &CountingDetour;
  EXPECT_FALSE(InstallDetour(kAddItemSignature, &CountingDetour, &test_call_through));
  EXPECT_EQ(test_call_through, nullptr);
  EXPECT_FALSE(standin::DetourInstalled());
  EXPECT_EQ(sink_->Messages(),
            std::vector<std::string>{std::string("error: [Qorvelle] Hook failed for ") + kAddItemSignature});
  standin::SetFault(standin::Fault::InstallFails, false);

  ASSERT_TRUE(InstallDetour(kAddItemSignature, &CountingDetour, &test_call_through));
  ASSERT_TRUE(InstallDetour(kAddItemSignature, &CountingDetour, &test_call_through));
  EXPECT_DEATH(standin::AddItem(request), "called through into AddItem's own entry");
  standin::Reset();
}

// A name the host's offsets lack (a game update): the process ends, unless HooksDoNotThrow lets SetHook refuse it.
TEST_F(StandinDeathTest, AGameUpdateEndsTheProcessUnlessHooksDoNotThrow) {
  standin::SetFault(standin::Fault::GameUpdate, true);
  EXPECT_EXIT(InstallDetour(kAddItemSignature, &CountingDetour, &test_call_through),
              testing::ExitedWithCode(standin::kHostEndedProcess),
              "Failed to get the offset of 'UPrimalInventoryComponent.AddItem\\(FItemNetInfo&,.*'.\nRequested by: "
              "plugin Qorvelle");
  standin::SetHooksDoNotThrow(true);
  EXPECT_FALSE(InstallDetour(kAddItemSignature, &CountingDetour, &test_call_through));
  EXPECT_EQ(sink_->Messages(),
            std::vector<std::string>{std::string("error: [Qorvelle] ") + kAddItemSignature + " does not exist"});
  // Only SetHook's name: any other lookup still ends the process.
  EXPECT_EXIT(RemoveDetour(kAddItemSignature, &CountingDetour), testing::ExitedWithCode(standin::kHostEndedProcess),
              "Failed to get the offset of");
}
