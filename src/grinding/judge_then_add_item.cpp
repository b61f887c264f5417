// Pass-through tests cheapest first, then the verdict written into bForcePreventGrinding, then the game's own call.
#include "grinding/judge_then_add_item.h"

#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"

namespace {

bool HasOwnerController(UPrimalInventoryComponent* inventory) {
  return GetGameFunction<GetOwnerControllerFn>(kGetOwnerControllerName)(inventory) != nullptr;
}

UClass* ItemClass(FItemNetInfo& item) {
  return *static_cast<UClass**>(GetAddress(&item, "FItemNetInfo.ItemArchetype"));
}

}  // namespace

UPrimalItem* JudgeThenAddItem(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2, GameBool p3,
                              GameBool p4, FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8, AShooterCharacter* p9,
                              GameBool p10, GameBool p11, GameBool p12, GameBool p13, GameBool p14, GameBool p15) {
  FString path;
  if (HasOwnerController(inventory) && !GetBitField(&item, "FItemNetInfo.bIsEngram").Get() &&
      !GetBitField(&item, "FItemNetInfo.bIsBlueprint").Get()) {
    // A record without a class has nothing to judge, and the host's answer to a
    // null class is not to be relied on.
    if (UClass* item_class = ItemClass(item)) {
      // Static, but reached through the service, which is fetched anew at each use.
      path = AsaApi::GetApiUtils().GetClassBlueprint(item_class);
      const GrindVerdict verdict =
          EvaluateGrindRules(path, [&item] { return GetBitField(&item, "FItemNetInfo.bForcePreventGrinding").Get(); });
      if (verdict == GrindVerdict::ForcePrevent) {
        GetBitField(&item, "FItemNetInfo.bForcePreventGrinding").Set();
      } else if (verdict == GrindVerdict::Allow) {
        GetBitField(&item, "FItemNetInfo.bForcePreventGrinding").Clear();
      }
    }
  }
  UPrimalItem* result = GameAddItem(inventory, item, p2, p3, p4, p5, p6, p7, p8, p9, p10, p11, p12, p13, p14, p15);
  path.Release();  // only after the game's own function has returned
  return result;
}
