// Between the SDK double and the stand-in: the two are built against headers that declare the same global names
// in other shapes (the SDK's, compiled by clang in MSVC's mode; the contract's, by MinGW g++), so the double
// reaches the stand-in only through this library, whose names are neither's and whose types are the standard
// library's alone. Game objects pass as void*, game strings as their three words.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
// The class's path as the game's UVictoryCore.ClassToStringReference gives it: the script's text for the class.
STANDIN_BRIDGE_API std::u16string ClassReference(void* the_class);
STANDIN_BRIDGE_API int32_t Strnicmp(const char16_t* a, const char16_t* b, uint64_t count);
// A game function of the stand-in's, by the name the game gives it; an unknown name is refused there.
STANDIN_BRIDGE_API void* Address(const char* name);
STANDIN_BRIDGE_API void* FieldAddress(const void* object, const char* name);
STANDIN_BRIDGE_API Bits BitsOf(const void* object, const char* name);
STANDIN_BRIDGE_API std::string CurrentDir();

// The host's log sinks, each held as an opaque handle; a line reaches one as its logger's name, its level (the
// spdlog number, trace 0 to critical 5), its text, and the whole line as the plugin's logger formatted it.
STANDIN_BRIDGE_API std::vector<std::shared_ptr<void>> LogSinks();
STANDIN_BRIDGE_API void Log(const std::shared_ptr<void>& sink, const std::string& logger, int level,
                            const std::string& text, const std::string& formatted);
STANDIN_BRIDGE_API void Flush(const std::shared_ptr<void>& sink);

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

// What only a game asks, and this double cannot play: said on standard error, then abort.
[[noreturn]] STANDIN_BRIDGE_API void Refuse(const std::string& what);

}  // namespace standin_bridge
