// The detour's entry: the tenth parameter tested in a frame of its own, everything else out of line.
#include "grinding/add_item_detour.h"

#include <cstring>

#include "grinding/judge_then_add_item.h"

AddItemFn GameAddItem = nullptr;

namespace {

// The game may hand over any non-zero byte as true. Taken by value, so the
// parameter itself is never read as a bool from memory.
bool ByteIsSet(bool flag) {
  unsigned char byte;
  std::memcpy(&byte, &flag, 1);
  return byte != 0;
}

}  // namespace

// Both calls take the arguments as they came, so each can be a plain jump.
UPrimalItem* AddItemDetour(UPrimalInventoryComponent* inventory, FItemNetInfo& item, bool p2, bool p3, bool p4,
                           FItemNetID* p5, bool p6, bool p7, bool p8, AShooterCharacter* p9, bool p10, bool p11,
                           bool p12, bool p13, bool p14, bool p15) {
  if (ByteIsSet(p10)) {
    return GameAddItem(inventory, item, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15);
  }
  return JudgeThenAddItem(inventory, item, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15);
}
