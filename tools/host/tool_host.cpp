// qorvelle-check's own host: the contract's functions over the C heap and the host kit, for a tool that judges
// files and runs no game. What only a game would ask for (hooks, commands, services, fields, other game functions)
// is refused loudly, never answered with a guess.
#include "tool_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host_strings.h"
#include "host_text.h"

namespace {

[[noreturn]] void Refuse(const std::string& what) {
  std::fprintf(stderr, "qorvelle-check: its host has no %s: the tool judges files, it runs no game\n", what.c_str());
  std::abort();
}

void* HeapMalloc(uint64_t size, uint32_t /*alignment*/) {
  return std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
}

void HeapFree(void* block) { std::free(block); }

template <typename Fn>
void* AddressOf(Fn fn) {
  void* address = nullptr;
  static_assert(sizeof(fn) == sizeof(address), "function and data pointers differ in size");
  std::memcpy(&address, &fn, sizeof(address));
  return address;
}

FString Over(const std::u16string& units) {
  FString text;
  text.data = hostkit::UnitsOver(units.data(), units.size(), [](std::size_t bytes) { return std::malloc(bytes); });
  text.count = units.empty() ? 0 : static_cast<int32_t>(units.size() + 1);
  text.capacity = text.count;
  return text;
}

}  // namespace

FString ToolHostString(const std::u16string& units) { return Over(units); }

FString::FString(const char* narrow) : FString() {
  std::size_t length = 0;
  data = hostkit::WidenedOver(narrow, &length, [](std::size_t bytes) { return std::malloc(bytes); });
  count = length == 0 ? 0 : static_cast<int32_t>(length + 1);
  capacity = count;
}

FString::FString(const char16_t* wide) : FString() {
  std::size_t length = 0;
  while (wide[length] != 0) {
    ++length;
  }
  *this = Over(std::u16string(wide, length));
}

int32_t FGenericPlatformStricmp::Strnicmp(const char16_t* a, const char16_t* b, uint64_t count) {
  return hostkit::AsciiStrnicmp(a, b, count);
}

void* GetAddress(const char* function_name) {
  if (std::strcmp(function_name, kMallocName) == 0) {
    return AddressOf(&HeapMalloc);
  }
  if (std::strcmp(function_name, kFreeName) == 0) {
    return AddressOf(&HeapFree);
  }
  Refuse(std::string("game function \"") + function_name + "\"");
}

void* GetAddress(const void* /*object*/, const char* field_name) {
  Refuse(std::string("game object's field \"") + field_name + "\"");
}

BitField GetBitField(const void* /*object*/, const char* field_name) {
  Refuse(std::string("game object's bit field \"") + field_name + "\"");
}

std::vector<spdlog::sink_ptr>& GetLogSinks() {
  static std::vector<spdlog::sink_ptr> none;  // the load's lines come back as values; no log is written
  return none;
}

FString AsaApi::IApiUtils::GetClassBlueprint(UClass* /*item_class*/) { Refuse("game classes"); }

AsaApi::IApiUtils& AsaApi::GetApiUtils() { Refuse("services (IApiUtils)"); }

AsaApi::IHooks& AsaApi::GetHooks() { Refuse("hooks"); }

AsaApi::ICommands& AsaApi::GetCommands() { Refuse("commands"); }

std::string AsaApi::Tools::GetCurrentDir() { Refuse("server folder of its own: give --server-dir or --config"); }
