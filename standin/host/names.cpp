// Name resolution: game functions, fields and bit fields by their exact name texts; an unknown name aborts.
#include <cstddef>
#include <cstring>
#include <vector>

#include "game_names.h"
#include "state.h"

namespace standin::detail {

namespace {

// word_offset counts bytes from the start of the object to the flags word, and bit selects the
// flag inside that word, so several names can share one offset.
struct BitFieldPlace {
  std::size_t word_offset;
  uint32_t bit;
  uint64_t width;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const BitFieldPlace& BitFieldNamed(std::string_view name) {
  static const std::map<std::string, BitFieldPlace, std::less<>> fields = {
      {names::kIsEngram, {offsetof(FItemNetInfo, flags), FItemNetInfo::kEngramBit, 1}},
      {names::kIsBlueprint, {offsetof(FItemNetInfo, flags), FItemNetInfo::kBlueprintBit, 1}},
      {names::kForcePreventGrinding, {offsetof(FItemNetInfo, flags), FItemNetInfo::kForcePreventGrindingBit, 1}},
  };
  // std::less<> lets the map compare its keys with a string_view directly, without building a
  // std::string for the lookup.
  const auto found = fields.find(name);
  if (found == fields.end()) {
    Refuse("no bit field is named \"" + std::string(name) + "\"");
  }
  return found->second;
}

}  // namespace

namespace {

// FNV-1a, over the name as it is scanned: no temporary string, one pass.
uint64_t NameHash(const char* name, std::size_t* length) {
  uint64_t hash = 14695981039346656037ULL;
  std::size_t n = 0;
  for (; name[n] != '\0'; ++n) {
    // The cast keeps a byte above 0x7F from being sign-extended into the high bits of the hash.
    // The unsigned product wraps modulo 2^64, as FNV expects.
    hash = (hash ^ static_cast<unsigned char>(name[n])) * 1099511628211ULL;
  }
  *length = n;
  return hash;
}

struct NamedFunction {
  const char* name;
  void* address;
  uint64_t hash;
};

const std::vector<NamedFunction>& Functions() {
  static const std::vector<NamedFunction> functions = [] {
    const auto to_address = [](auto fn) {
      void* address;
      // A static_cast cannot turn a function pointer into void*, so its bytes are copied instead.
      std::memcpy(&address, &fn, sizeof(address));
      return address;
    };
    std::vector<NamedFunction> table = {
        {names::kGetOwnerController, to_address(&GameGetOwnerController), 0},
        {names::kRconSendMessage, to_address(&GameRconSendMessage), 0},
        {names::kMalloc, to_address(&GameMalloc), 0},
        {names::kFree, to_address(&GameFree), 0},
        {names::kRealloc, to_address(&GameRealloc), 0},
        {names::kAddItem, to_address(&GameAddItem), 0},
    };
    // The rows start with hash 0. Filling them through the same NameHash that FunctionNamed uses
    // makes equal names give equal hashes.
    for (NamedFunction& function : table) {
      std::size_t ignored = 0;
      function.hash = NameHash(function.name, &ignored);
    }
    return table;
  }();
  return functions;
}

}  // namespace

void* FunctionNamed(const char* name) {
  std::size_t length = 0;
  const uint64_t hash = NameHash(name, &length);
  for (const NamedFunction& function : Functions()) {
    // The hash rules out most rows cheaply; strcmp still decides, because two different names can
    // share a hash.
    if (function.hash == hash && std::strcmp(function.name, name) == 0) {
      return function.address;
    }
  }
  Refuse("no game function is named \"" + std::string(name, length) + "\"");
}

}  // namespace standin::detail

using standin::detail::Record;

void* GetAddress(const char* function_name) {
  // Only the recording depends on Listening(). The lookup runs either way, so an unknown name
  // aborts even when nobody listens.
  if (standin::detail::Listening()) {
    Record("GetAddress", function_name);
  }
  return standin::detail::FunctionNamed(function_name);
}

void* GetAddress(const void* object, const char* field_name) {
  // Recorded before the name is checked, so a refused name has already been passed to Record.
  Record("GetAddress", field_name);
  if (std::strcmp(field_name, standin::detail::names::kItemArchetype) != 0) {
    standin::detail::Refuse(std::string("no field is named \"") + field_name + "\"");
  }
  auto* item = static_cast<FItemNetInfo*>(const_cast<void*>(object));
  return &item->item_archetype;
}

BitField GetBitField(const void* object, const char* field_name) {
  Record("GetBitField", field_name);
  const standin::detail::BitFieldPlace& place = standin::detail::BitFieldNamed(field_name);
  // The offset is in bytes, so it is added to a byte pointer; on a uint32_t* it would be scaled by
  // four. The result points into the caller's object and is usable only while that object lives.
  auto* base = static_cast<unsigned char*>(const_cast<void*>(object));
  return BitField{reinterpret_cast<uint32_t*>(base + place.word_offset), place.bit, place.width};
}
