// Name resolution: game functions, fields and bit fields by their exact name texts; a name the host's offsets lack
// ends the process, as the host ends it.
#include <cstddef>
#include <cstring>
#include <vector>

#include "game_names.h"
#include "host_lines.h"
#include "state.h"

namespace standin::detail {

namespace {

// Copies the module's name under the lock and releases it before ending the process. Being
// noreturn, it lets BitFieldNamed and FunctionNamed go without a return value after a miss.
[[noreturn]] void EndForMissingName(std::string_view name, bool bit_field) {
  std::string module;
  {
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    module = TheState().calling_module;
  }
  HostEndsProcess(hostkit::MissingNameMessage(name, bit_field, module));
}

struct BitFieldPlace {
  // Counted in bytes from the start of the record, while bit counts from the lowest bit of the
  // 32-bit word found there.
  std::size_t word_offset;
  uint32_t bit;
  uint64_t width;
};

const BitFieldPlace& BitFieldNamed(std::string_view name) {
  // std::less<> lets find take the string_view without building a string. The three fields share
  // one word and differ in their bit; the map is static, so the returned reference stays valid.
  static const std::map<std::string, BitFieldPlace, std::less<>> fields = {
      {names::kIsEngram, {offsetof(FItemNetInfo, flags), FItemNetInfo::kEngramBit, 1}},
      {names::kIsBlueprint, {offsetof(FItemNetInfo, flags), FItemNetInfo::kBlueprintBit, 1}},
      {names::kForcePreventGrinding, {offsetof(FItemNetInfo, flags), FItemNetInfo::kForcePreventGrindingBit, 1}},
  };
  const auto found = fields.find(name);
  if (found == fields.end()) {
    EndForMissingName(name, true);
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
    // The cast matters for bytes from 0x80 up: where char is signed, 0xE9 would otherwise widen to
    // 0xFFFFFFFFFFFFFFE9 and give another hash.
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

// Built once, on the first call, and constant afterwards, so the pointers Find returns into it
// stay valid.
const std::vector<NamedFunction>& Functions() {
  static const std::vector<NamedFunction> functions = [] {
    const auto to_address = [](auto fn) {
      void* address;
      std::memcpy(&address, &fn, sizeof(address));
      return address;
    };
    // AddItem stands here with its entry, not with GameAddItem, so a call through the resolved
    // address passes through the attached detour. The zero hashes are filled in below.
    std::vector<NamedFunction> table = {
        {names::kGetOwnerController, to_address(&GameGetOwnerController), 0},
        {names::kRconSendMessage, to_address(&GameRconSendMessage), 0},
        {names::kMalloc, to_address(&GameMalloc), 0},
        {names::kFree, to_address(&GameFree), 0},
        {names::kRealloc, to_address(&GameRealloc), 0},
        {names::kAddItem, to_address(&GameAddItemEntry), 0},
    };
    for (NamedFunction& function : table) {
      std::size_t ignored = 0;
      function.hash = NameHash(function.name, &ignored);
    }
    return table;
  }();
  return functions;
}

}  // namespace

namespace {

// Sets length on a miss too, since FunctionNamed needs it for its message.
const NamedFunction* Find(const char* name, std::size_t* length) {
  const uint64_t hash = NameHash(name, length);
  for (const NamedFunction& function : Functions()) {
    // The hash rules out nearly every row cheaply; strcmp then settles it, as two texts can share
    // a hash.
    if (function.hash == hash && std::strcmp(function.name, name) == 0) {
      // After a game update the host's offsets no longer hold AddItem's old text.
      const bool renamed = function.name == names::kAddItem && FaultOn(Fault::GameUpdate);
      return renamed ? nullptr : &function;
    }
  }
  return nullptr;
}

}  // namespace

// Lets InstallDetour ask about a name without the process ending on a miss, which is what
// FunctionNamed does.
bool FunctionKnown(const char* name) {
  std::size_t length = 0;
  return Find(name, &length) != nullptr;
}

void* FunctionNamed(const char* name) {
  std::size_t length = 0;
  if (const NamedFunction* function = Find(name, &length)) {
    return function->address;
  }
  EndForMissingName(std::string_view(name, length), false);
}

}  // namespace standin::detail

using standin::detail::Record;

void* GetAddress(const char* function_name) {
  // Recording is skipped when nobody listens, which leaves the lookup as the whole cost of the
  // call.
  if (standin::detail::Listening()) {
    Record("GetAddress", function_name);
  }
  return standin::detail::FunctionNamed(function_name);
}

void* GetAddress(const void* object, const char* field_name) {
  Record("GetAddress", field_name);
  if (std::strcmp(field_name, standin::detail::names::kItemArchetype) != 0) {
    standin::detail::EndForMissingName(field_name, false);
  }
  auto* item = static_cast<FItemNetInfo*>(const_cast<void*>(object));
  // Gives the address of the pointer field, not the class it points to, so the caller reads or
  // writes the field through it. The object must be an FItemNetInfo; nothing here checks that.
  return &item->item_archetype;
}

BitField GetBitField(const void* object, const char* field_name) {
  Record("GetBitField", field_name);
  const standin::detail::BitFieldPlace& place = standin::detail::BitFieldNamed(field_name);
  auto* base = static_cast<unsigned char*>(const_cast<void*>(object));
  // The result points into the caller's record, so it is valid only as long as the record and a
  // write through it changes the record. For bForcePreventGrinding on a 64-bit build that is the
  // word at byte 16, bit 13, width 1.
  return BitField{reinterpret_cast<uint32_t*>(base + place.word_offset), place.bit, place.width};
}
