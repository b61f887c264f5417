// The detour's entry: the tenth parameter tested in a frame of its own, everything else out of line.
#include "grinding/add_item_detour.h"

#include <array>

#include "grinding/judge_then_add_item.h"
#include "log/plugin_log.h"

AddItemFn GameAddItem = nullptr;
std::atomic<bool> add_item_detour_in_place{false};

namespace {

// The game may hand over any non-zero byte as true.
bool ByteIsSet(GameBool flag) { return flag != 0; }

}  // namespace

namespace {

constexpr char kRefusedAfterName[] =
    " could not install its AddItem detour: items will not be judged. The plugin may not match this game version.";
constexpr char kNotInstalledAfterName[] =
    " judges no items until it is started again: its AddItem detour is not installed.";

}  // namespace

std::string DetourLineText(DetourLine line) {
  return std::string(kPluginName) + (line == DetourLine::Refused ? kRefusedAfterName : kNotInstalledAfterName);
}

std::optional<DetourLine> DetourLineOf(std::string_view message) {
  const std::optional<std::string_view> rest = AfterPluginName(message);
  if (rest && *rest == kRefusedAfterName) {
    return DetourLine::Refused;
  }
  if (rest && *rest == kNotInstalledAfterName) {
    return DetourLine::NotInstalled;
  }
  return std::nullopt;
}

// One call whose target alone is chosen, from a table rather than by a branch: the sixteen arguments are passed on
// once, in place, and the call is a plain jump, as a bare forwarder's. Written as a test and two calls (or a choice
// the compiler turns into a branch), both ways shared the arguments' moves, loaded all of them before the test and
// saved six registers.
UPrimalItem* AddItemDetour(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2, GameBool p3,
                           GameBool p4, FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8, AShooterCharacter* p9,
                           GameBool p10, GameBool p11, GameBool p12, GameBool p13, GameBool p14, GameBool p15) {
  const std::array<AddItemFn, 2> next = {&JudgeThenAddItem, GameAddItem};
  return next[ByteIsSet(p10) ? 1 : 0](inventory, item, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15);
}
