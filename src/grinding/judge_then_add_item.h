// The detour's slow path, in a file of its own so that the bypass never pays for its frame.
#pragma once

#include "host/contract/host_api.h"

// Everything of AddItemDetour after the tenth parameter was found false: the
// pass-through tests, the verdict, the game's own call and the path's release.
UPrimalItem* JudgeThenAddItem(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2, GameBool p3,
                              GameBool p4, FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8, AShooterCharacter* p9,
                              GameBool p10, GameBool p11, GameBool p12, GameBool p13, GameBool p14, GameBool p15);
