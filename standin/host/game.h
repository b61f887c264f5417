// The simulated game's objects, laid out as the stand-in game chooses; the plugin reaches them only by name.
#pragma once

#include <cstdint>
#include <string>

#include "host/contract/host_api.h"

struct AController {
  int32_t id = 0;
};
struct APlayerController : AController {};
struct AShooterCharacter {
  int32_t id = 0;
};
struct FItemNetID {
  int32_t id1 = 0;
  int32_t id2 = 0;
};
// A class knows either its class path, from which the host builds the blueprint
// path as the real host does, or, for tests of any text, the blueprint path itself.
struct UClass {
  std::u16string path;
  bool is_class_path = false;
};
struct UPrimalInventoryComponent {
  AController* owner = nullptr;
};
struct UPrimalItem {
  int32_t id = 0;
};
struct RCONClientConnection {
  int32_t id = 0;
};
struct UWorld {
  int32_t id = 0;
};

// The item record. Its flag bits share one word with bits the plugin must leave
// alone, and guards on both sides catch a write that strays out of that word.
struct FItemNetInfo {
  uint32_t head_guard = kGuard;
  UClass* item_archetype = nullptr;
  uint32_t flags = 0;
  uint32_t tail_guard = kGuard;

  static constexpr uint32_t kGuard = 0xC0FFEE11u;
  static constexpr uint32_t kEngramBit = 4;
  static constexpr uint32_t kBlueprintBit = 7;
  static constexpr uint32_t kForcePreventGrindingBit = 13;
};
