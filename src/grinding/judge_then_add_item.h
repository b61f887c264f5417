// The detour's slow path, in a file of its own so that the bypass never pays for its frame.
#pragma once

#include "host/contract/host_api.h"

// Everything of AddItemDetour after the tenth parameter was found false: the
// pass-through tests, the verdict, the game's own call and the path's release.
AddItemSignature JudgeThenAddItem;
