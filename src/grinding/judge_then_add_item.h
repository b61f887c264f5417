// The detour's slow path, in a file of its own so that the bypass never pays for its frame.
#pragma once

#include "host/host_api.h"

// Everything of AddItemDetour after the tenth parameter was found false: the
// pass-through tests, the verdict, the game's own call and the path's release.
UPrimalItem* JudgeThenAddItem(UPrimalInventoryComponent* inventory, FItemNetInfo& item, bool p2, bool p3, bool p4,
                              FItemNetID* p5, bool p6, bool p7, bool p8, AShooterCharacter* p9, bool p10, bool p11,
                              bool p12, bool p13, bool p14, bool p15);
