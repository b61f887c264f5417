// The detour on the game's AddItem that applies the grinding verdict before the game stores the item.
#pragma once

#include "host/host_api.h"

// The call-through to the game's own AddItem, written by the host when the detour
// is installed; null until then.
extern AddItemFn GameAddItem;

// Parameters are numbered as the signature lists them; when p10 is true the call
// passes straight through.
UPrimalItem* AddItemDetour(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2, GameBool p3,
                           GameBool p4, FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8, AShooterCharacter* p9,
                           GameBool p10, GameBool p11, GameBool p12, GameBool p13, GameBool p14, GameBool p15);
