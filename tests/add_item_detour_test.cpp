// The detour: its pass-through tests, the verdict in the record's bit, and the call through to the game.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "plugin_fixture.h"

namespace {

// Checks the detour from outside: a test fills a request, sends it through standin::AddItem, and
// compares the outcome, the recorded host calls or the plugin's log lines with what it expects.
// The fixture installs the detour before each test. The rules come from the global grind_settings,
// which a test sets before adding when the verdict matters to it. Recorded calls and log lines
// pile up across adds, so loops that compare whole call lists clear them on each round. The rule
// "stone" matches this path although the case differs.
const std::u16string kStone =
    u"/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_Stone_C";

class AddItemDetourTest : public PluginTest {
 protected:
  AddItemDetourTest() {
    CreateLogger();
    InstallDetour(kAddItemSignature, &AddItemDetour, &GameAddItem);
    // Drops the host calls made during set-up, so a comparison sees only what the test caused.
    standin::ClearCalls();
  }
};

// Host calls that are not matching work, so pass-through sequences read plainly.
std::vector<std::string> DetourCalls() {
  std::vector<std::string> out;
  for (const std::string& call : standin::Calls()) {
    // Drops calls by how their text begins. The pass-through test compares the unfiltered list
    // instead, so matching work there would show as a failure.
    if (call.rfind("FString(narrow)", 0) != 0 && call.rfind("Strnicmp", 0) != 0) {
      out.push_back(call);
    }
  }
  return out;
}

struct PassThroughCase {
  const char* name;
  standin::AddItemRequest request;
  std::vector<std::string> calls;
};

TEST_F(AddItemDetourTest, PassesThroughWithoutLookingFurther) {
  const std::string owner = "GetAddress UPrimalInventoryComponent.GetOwnerController()";
  auto request = [](auto change) {
    standin::AddItemRequest r;
    r.path = kStone;
    change(r);
    return r;
  };
  // Each list is the whole sequence up to the check that decides, which fixes the order: tenth
  // parameter, owner, engram, blueprint, class. Some requests would meet a later condition too:
  // the Engram case is also a blueprint, yet bIsBlueprint must not be looked up.
  const PassThroughCase cases[] = {
      {"TenthParameterTrue", request([](auto& r) { r.bypass = true; }), {"AddItem"}},
      {"TenthParameterTrueEvenWithoutOwner",
       request([](auto& r) {
         r.bypass = r.engram = true;
         r.owner = false;
       }),
       {"AddItem"}},
      {"NoOwningController", request([](auto& r) { r.owner = false; }), {owner, "GetOwnerController", "AddItem"}},
      {"Engram",
       request([](auto& r) { r.engram = r.blueprint = true; }),
       {owner, "GetOwnerController", "GetBitField FItemNetInfo.bIsEngram", "AddItem"}},
      {"Blueprint",
       request([](auto& r) { r.blueprint = true; }),
       {owner, "GetOwnerController", "GetBitField FItemNetInfo.bIsEngram", "GetBitField FItemNetInfo.bIsBlueprint",
        "AddItem"}},
      {"NullClass",
       request([](auto& r) { r.has_class = false; }),
       {owner, "GetOwnerController", "GetBitField FItemNetInfo.bIsEngram", "GetBitField FItemNetInfo.bIsBlueprint",
        "GetAddress FItemNetInfo.ItemArchetype", "AddItem"}},
  };
  grind_settings = GrindSettings{true, {}, {""}, {}};  // would prevent every item it judged
  for (const PassThroughCase& c : cases) {
    // Runs with both starting values, since a detour that wrote a fixed bit would go unnoticed
    // with one of them.
    for (const bool bit : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (bit ? ", bit 1" : ", bit 0"));
      standin::ClearCalls();
      standin::AddItemRequest r = c.request;
      r.force_prevent = bit;
      const standin::AddItemOutcome outcome = standin::AddItem(r);
      EXPECT_EQ(outcome.error, "");
      EXPECT_EQ(outcome.force_prevent, bit);
      EXPECT_EQ(standin::Calls(), c.calls);
    }
  }
  // The first setting is true, which turns on the log lines seen in the tests below, so an item
  // judged by mistake would leave a line here.
  EXPECT_TRUE(sink_->Lines().empty());
}

// bit_looked_up tells whether the detour should look up bForcePreventGrinding at all. It is true
// for an allow or prevent verdict even when the bit already has the right value, and false when
// the record is to stay as it came.
struct VerdictCase {
  const char* name;
  GrindSettings settings;
  bool bit_before;
  bool bit_seen;
  bool bit_looked_up;
};

TEST_F(AddItemDetourTest, WritesTheVerdictBeforeTheGameSeesTheRecord) {
  // After the flag the settings hold the allow, prevent and ignore lists. An allow list without a
  // match leaves the bit alone, as "metal" does for stone, and so does a match in the ignore list;
  // with all three empty the bit is cleared.
  const VerdictCase cases[] = {
      {"ForcePreventSetsClearBit", {false, {}, {"stone"}, {}}, false, true, true},
      {"ForcePreventKeepsSetBit", {false, {}, {"stone"}, {}}, true, true, true},
      {"AllowClearsSetBit", {false, {"stone"}, {}, {}}, true, false, true},
      {"AllowKeepsClearBit", {false, {"stone"}, {}, {}}, false, false, true},
      {"AllListsEmptyClearsSetBit", {}, true, false, true},
      {"UnchangedKeepsSetBit", {false, {"metal"}, {}, {}}, true, true, false},
      {"UnchangedKeepsClearBit", {false, {}, {}, {"stone"}}, false, false, false},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.name);
    grind_settings = c.settings;
    standin::ClearCalls();
    standin::AddItemRequest request;
    request.path = kStone;
    request.force_prevent = c.bit_before;
    const standin::AddItemOutcome outcome = standin::AddItem(request);
    // The stand-in also checks every other bit of the word and the record around it.
    EXPECT_EQ(outcome.error, "");
    EXPECT_TRUE(outcome.game_called);
    EXPECT_EQ(outcome.force_prevent, c.bit_seen);

    const std::vector<std::string> calls = DetourCalls();
    const auto blueprint = std::find_if(calls.begin(), calls.end(),
                                        [](const std::string& s) { return s.rfind("GetClassBlueprint", 0) == 0; });
    ASSERT_NE(blueprint, calls.end());
    // The block's number is taken from the actual call, as it is not known beforehand. The last
    // expected entry uses it again, so the same block must be freed, and only after AddItem.
    const std::string block = blueprint->substr(blueprint->find('#'));
    std::vector<std::string> expected = {"GetAddress UPrimalInventoryComponent.GetOwnerController()",
                                         "GetOwnerController",
                                         "GetBitField FItemNetInfo.bIsEngram",
                                         "GetBitField FItemNetInfo.bIsBlueprint",
                                         "GetAddress FItemNetInfo.ItemArchetype",
                                         "GetApiUtils",
                                         "GetClassBlueprint -> " + block};
    // Each entry's wide copy comes and goes through the allocator.
    for (std::size_t i = expected.size(); calls[i] != "AddItem" && calls[i].rfind("GetBitField", 0) != 0; ++i) {
      // Copied from the actual list because the number of these calls depends on the rules; the
      // check below still holds each one to being an allocator call.
      expected.push_back(calls[i]);
      EXPECT_TRUE(calls[i] == "GetAddress FMemory.Free(void*)" || calls[i].rfind("Free #", 0) == 0) << calls[i];
    }
    if (c.bit_looked_up) {
      expected.push_back("GetBitField FItemNetInfo.bForcePreventGrinding");
    }
    expected.insert(expected.end(), {"AddItem", "GetAddress FMemory.Free(void*)", "Free " + block});
    EXPECT_EQ(calls, expected);
  }
}

// The game may hand over any byte as a bool: every non-zero tenth parameter
// passes the record through unjudged, and no byte reaches the game changed.
TEST_F(AddItemDetourTest, ParameterBytesAsTheGameGivesThem) {
  grind_settings = GrindSettings{false, {}, {"stone"}, {}};  // judged, the bit would be 1
  // 2, 0x80 and 0xFF would come out changed if the detour turned the byte into a plain true, and 2
  // and 0x80 would be missed by a test of the lowest bit alone.
  for (const int bypass : {0, 1, 2, 0x80, 0xFF}) {
    for (const int bools : {0, 1, 2, 0x7F, 0x80, 0xFF}) {
      SCOPED_TRACE("tenth parameter " + std::to_string(bypass) + ", other bools " + std::to_string(bools));
      standin::ClearCalls();
      standin::AddItemRequest request;
      request.path = kStone;
      request.bypass = static_cast<uint8_t>(bypass);
      request.bools = static_cast<uint8_t>(bools);
      const standin::AddItemOutcome outcome = standin::AddItem(request);
      EXPECT_EQ(outcome.error, "");  // every argument and the record unchanged but the bit
      // The request starts with the bit clear and the rules prevent stone, so a set bit shows that
      // the record was judged.
      EXPECT_EQ(outcome.force_prevent, bypass == 0);
      if (bypass != 0) {
        EXPECT_EQ(standin::Calls(), std::vector<std::string>{"AddItem"});
      }
    }
  }
}

TEST_F(AddItemDetourTest, IgnoreListDebugLineReadsTheBitBeforeTheGame) {
  grind_settings = GrindSettings{true, {}, {}, {"stone"}};
  for (const bool bit : {false, true}) {
    standin::AddItemRequest request;
    request.path = kStone;
    request.force_prevent = bit;
    const standin::AddItemOutcome outcome = standin::AddItem(request);
    EXPECT_EQ(outcome.error, "");
    // A match in the ignore list leaves the bit as it came, and the log line gives its inverse:
    // bit 1 reads as Grindable: false.
    EXPECT_EQ(outcome.force_prevent, bit);
    EXPECT_EQ(sink_->Messages().back(),
              "info: Item /Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Stone.PrimalItemResource_"
              "Stone_C is in the ignore list. Grindable: " +
                  std::string(bit ? "false" : "true"));
  }
}

TEST_F(AddItemDetourTest, ReturnsTheGameResultUnchanged) {
  for (const bool null_result : {false, true}) {
    // With bypass the result comes back through the early pass-through, without it through the
    // path that judges the item; both must hand on a null as well.
    for (const bool bypass : {false, true}) {
      SCOPED_TRACE(std::string(null_result ? "null result" : "result") + (bypass ? ", bypass" : ""));
      standin::AddItemRequest request;
      request.path = kStone;
      request.null_result = null_result;
      request.bypass = bypass ? 1 : 0;
      EXPECT_EQ(standin::AddItem(request).error, "");  // the stand-in compares what came back
    }
  }
}

TEST_F(AddItemDetourTest, EmptyPathIsJudgedLikeAnyOther) {
  grind_settings = GrindSettings{true, {}, {"stone"}, {}};
  standin::AddItemRequest request;
  request.path = u"";
  // Starts set, so the clear bit below shows that the detour judged the record and did not just
  // pass it through.
  request.force_prevent = true;
  const standin::AddItemOutcome outcome = standin::AddItem(request);
  EXPECT_EQ(outcome.error, "");
  EXPECT_FALSE(outcome.force_prevent);
  EXPECT_EQ(sink_->Messages(), std::vector<std::string>{"info: Item  is not in the ignore list. Allowing grinding."});
}

TEST_F(AddItemDetourTest, RemovedDetourIsNoLongerEntered) {
  // These rules would set the bit if the detour still ran, and its host lookups would stand before
  // AddItem in the list.
  grind_settings = GrindSettings{false, {}, {"stone"}, {}};
  RemoveDetour(kAddItemSignature, &AddItemDetour);
  standin::ClearCalls();
  standin::AddItemRequest request;
  request.path = kStone;
  EXPECT_FALSE(standin::AddItem(request).force_prevent);
  EXPECT_EQ(standin::Calls(), std::vector<std::string>{"AddItem"});
}

}  // namespace
