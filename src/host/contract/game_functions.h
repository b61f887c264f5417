// Name lookups through the host: game functions, fields inside game objects, and bit fields.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/contract/export.h"

QORVELLE_CONTRACT_BEGIN

// Name texts are "Class.member", functions adding their parameter types without
// blanks. The host resolves every name; a name it cannot resolve has no fallback.

// Address of the game function with this name. The host owns the code; the address
// stays valid while the game runs.
ASAAPI_API void* GetAddress(const char* function_name);
// Address of the named field inside `object`; valid as long as the object is.
ASAAPI_API void* GetAddress(const void* object, const char* field_name);

// Where a bit field lives inside a game object, returned by value.
struct BitField {
  uint32_t* word = nullptr;  // the 32-bit word holding the field, inside the object
  uint32_t offset = 0;       // position of the field's lowest bit in that word
  uint64_t num_bits = 0;     // width of the field in bits

  bool Get() const { return (*word & Mask()) != 0; }
  void Set() const { *word = (*word & ~Mask()) | (1u << offset); }
  void Clear() const { *word &= ~Mask(); }

 private:
  uint32_t Mask() const {
    const uint64_t ones = num_bits >= 32 ? 0xFFFFFFFFu : ((uint64_t{1} << num_bits) - 1);
    return static_cast<uint32_t>(ones << offset);
  }
};

// The bit field of that name inside `object`; valid as long as the object is.
ASAAPI_API BitField GetBitField(const void* object, const char* field_name);

// A game function looked up by name and typed by the caller, who knows its signature.
template <typename Fn>
Fn GetGameFunction(const char* function_name) {
  void* address = GetAddress(function_name);
  Fn fn;
  static_assert(sizeof(fn) == sizeof(address), "function and data pointers differ in size");
  std::memcpy(&fn, &address, sizeof(fn));
  return fn;
}

QORVELLE_CONTRACT_END
QORVELLE_CONTRACT_USING
