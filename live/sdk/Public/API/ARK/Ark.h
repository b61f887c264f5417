// The SDK's umbrella header: the base, FString, name lookups, RCON packets, and the host's services.
#pragma once

#include <string>

#include "../../Ark/ArkApiUtils.h"
#include "../../ICommands.h"
#include "../../IHooks.h"
#include "../../Logger/Logger.h"
#include "../../Tools.h"
#include "../Base.h"
#include "../UE/FString.h"

// Where a bit field lives: offset is the address of its 32-bit word.
struct BitField {
  DWORD64 offset;
  DWORD bit_position;
  ULONGLONG num_bits;
  ULONGLONG length;
};
static_assert(sizeof(BitField) == 32, "the SDK's BitField is 32 bytes");

ARK_API DWORD64 GetAddress(const void* base, const std::string& name);
ARK_API LPVOID GetAddress(const std::string& name);
ARK_API BitField GetBitField(const void* base, const std::string& name);
ARK_API BitField GetBitField(LPVOID base, const std::string& name);

#include "../../../Private/Ark/Inline.h"
