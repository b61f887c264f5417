// The detour on the game's AddItem that applies the grinding verdict before the game stores the item.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "host/contract/host_api.h"

// The call-through to the game's own AddItem, written by the host when the detour
// is installed; null until then.
extern AddItemFn GameAddItem;

// True from an install of AddItemDetour that the host accepted until its
// removal: whether items are being judged. A host may refuse a repeated install
// while the first stays in place, so a refusal alone does not make it false.
extern std::atomic<bool> add_item_detour_in_place;

// Parameters are numbered as the signature lists them; when p10 is true the call
// passes straight through.
AddItemSignature AddItemDetour;

// The plugin's two lines about its detour: the host refused it at a start, or a reload read the file while no
// detour is in place. Written from these texts, and told apart in a log by DetourLineOf.
enum class DetourLine { Refused, NotInstalled };
std::string DetourLineText(DetourLine line);
std::optional<DetourLine> DetourLineOf(std::string_view message);
