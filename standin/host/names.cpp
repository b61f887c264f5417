// Name resolution: game functions, fields and bit fields by their exact name texts; an unknown name aborts.
#include <cstddef>
#include <cstring>

#include "state.h"

namespace standin::detail {

namespace {

struct BitFieldPlace {
  std::size_t word_offset;
  uint32_t bit;
  uint64_t width;
};

const BitFieldPlace& BitFieldNamed(std::string_view name) {
  static const std::map<std::string, BitFieldPlace, std::less<>> fields = {
      {"FItemNetInfo.bIsEngram", {offsetof(FItemNetInfo, flags), FItemNetInfo::kEngramBit, 1}},
      {"FItemNetInfo.bIsBlueprint", {offsetof(FItemNetInfo, flags), FItemNetInfo::kBlueprintBit, 1}},
      {"FItemNetInfo.bForcePreventGrinding",
       {offsetof(FItemNetInfo, flags), FItemNetInfo::kForcePreventGrindingBit, 1}},
  };
  const auto found = fields.find(name);
  if (found == fields.end()) {
    Refuse("no bit field is named \"" + std::string(name) + "\"");
  }
  return found->second;
}

}  // namespace

void* FunctionAddress(std::string_view name) {
  const auto to_address = [](auto fn) {
    void* address;
    std::memcpy(&address, &fn, sizeof(address));
    return address;
  };
  static const std::map<std::string, void*, std::less<>> functions = {
      {kGetOwnerControllerName, to_address(&GameGetOwnerController)},
      {kRconSendMessageName, to_address(&GameRconSendMessage)},
      {kMallocName, to_address(&GameMalloc)},
      {kFreeName, to_address(&GameFree)},
      {kAddItemSignature, to_address(&GameAddItem)},
  };
  const auto found = functions.find(name);
  if (found == functions.end()) {
    Refuse("no game function is named \"" + std::string(name) + "\"");
  }
  return found->second;
}

}  // namespace standin::detail

using standin::detail::Record;

void* GetAddress(const char* function_name) {
  Record("GetAddress", function_name);
  return standin::detail::FunctionAddress(function_name);
}

void* GetAddress(const void* object, const char* field_name) {
  Record("GetAddress", field_name);
  if (std::strcmp(field_name, "FItemNetInfo.ItemArchetype") != 0) {
    standin::detail::Refuse(std::string("no field is named \"") + field_name + "\"");
  }
  auto* item = static_cast<FItemNetInfo*>(const_cast<void*>(object));
  return &item->item_archetype;
}

BitField GetBitField(const void* object, const char* field_name) {
  Record("GetBitField", field_name);
  const standin::detail::BitFieldPlace& place = standin::detail::BitFieldNamed(field_name);
  auto* base = static_cast<unsigned char*>(const_cast<void*>(object));
  return BitField{reinterpret_cast<uint32_t*>(base + place.word_offset), place.bit, place.width};
}
