// Between the SDK double and the stand-in: the two declare the same global names in other shapes, so the
// double reaches the stand-in only through this library, whose names are neither's. Game objects pass as
// void*, game strings as their three words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/sink.h>

#ifdef STANDIN_BRIDGE_BUILDING
#define STANDIN_BRIDGE_API __declspec(dllexport)
#else
#define STANDIN_BRIDGE_API __declspec(dllimport)
#endif

namespace standin_bridge {

// A game string's buffer, count (NUL included) and capacity; whoever holds them owns the buffer.
struct Text {
  char16_t* data;
  int32_t count;
  int32_t capacity;
};
struct Bits {
  uint32_t* word;
  uint32_t offset;
  uint64_t num_bits;
};

STANDIN_BRIDGE_API Text FromNarrow(const char* narrow);
STANDIN_BRIDGE_API Text FromWide(const char16_t* wide);
STANDIN_BRIDGE_API Text ClassBlueprint(void* the_class);
STANDIN_BRIDGE_API int32_t Strnicmp(const char16_t* a, const char16_t* b, uint64_t count);
STANDIN_BRIDGE_API void* Address(const char* name);
STANDIN_BRIDGE_API void* FieldAddress(const void* object, const char* name);
STANDIN_BRIDGE_API Bits BitsOf(const void* object, const char* name);
STANDIN_BRIDGE_API std::vector<spdlog::sink_ptr>& LogSinks();
STANDIN_BRIDGE_API std::string CurrentDir();

// Each Get* asks the stand-in for its service, as the plugin's call would; what follows goes to that service.
STANDIN_BRIDGE_API void GetHooks();
STANDIN_BRIDGE_API bool InstallDetour(const std::string& signature, void* detour, void** original);
STANDIN_BRIDGE_API bool RemoveDetour(const std::string& signature, void* detour);

using ConsoleHandler = std::function<void(void* player, void* command, bool flag)>;
using RconHandler = std::function<void(void* connection, int32_t length, int32_t id, int32_t type, void* world)>;
STANDIN_BRIDGE_API void GetCommands();
STANDIN_BRIDGE_API void AddConsoleCommand(const std::u16string& name, ConsoleHandler handler);
STANDIN_BRIDGE_API void AddRconCommand(const std::u16string& name, RconHandler handler);
STANDIN_BRIDGE_API bool RemoveConsoleCommand(const std::u16string& name);
STANDIN_BRIDGE_API bool RemoveRconCommand(const std::u16string& name);

class Messenger {
 public:
  virtual ~Messenger() = default;
  virtual void Send(void* player, const float (&rgba)[4], const std::u16string& text) = 0;
};
STANDIN_BRIDGE_API void GetApiUtils();
// Empty when the stand-in gives no messenger.
STANDIN_BRIDGE_API std::shared_ptr<Messenger> MessengerFor(const std::u16string& plugin_file);

}  // namespace standin_bridge
