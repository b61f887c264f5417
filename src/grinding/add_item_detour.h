// The detour on the game's AddItem that applies the grinding verdict before the game stores the item.
#pragma once

#include "host/host_api.h"

// The call-through to the game's own AddItem, written by the host when the detour
// is installed; null until then.
extern AddItemFn GameAddItem;

// Parameters are numbered as the signature lists them; when p10 is true the call
// passes straight through.
UPrimalItem* AddItemDetour(UPrimalInventoryComponent* inventory, FItemNetInfo& item, bool p2, bool p3, bool p4,
                           FItemNetID* p5, bool p6, bool p7, bool p8, AShooterCharacter* p9, bool p10, bool p11,
                           bool p12, bool p13, bool p14, bool p15);
