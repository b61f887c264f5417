// Everything the plugin reaches in the AsaApi host and the game: their types, functions and services.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/sinks/sink.h>

#include "host/contract/export.h"
#include "host/contract/fstring.h"
#include "host/contract/game_functions.h"

QORVELLE_CONTRACT_BEGIN

// Game objects. The plugin only passes pointers to them along, or reaches their
// members by name through the host, so their layout stays the game's.
struct AController;
struct APlayerController;
struct AShooterCharacter;
struct FItemNetID;
struct FItemNetInfo;
struct RCONClientConnection;
struct UClass;
struct UPrimalInventoryComponent;
struct UPrimalItem;
struct UWorld;

// The head of an RCON request as it arrives; the host owns the packet for the
// duration of the command.
struct RCONPacket {
  int32_t length;
  int32_t id;  // request id, echoed in the reply
  int32_t type;
};

struct MessageColor {
  float r;
  float g;
  float b;
  float a;
};

// The host's list of shared sinks. The host owns the list and the sinks; callers
// copy the list and share the sinks, which outlive every logger built on them.
ASAAPI_API std::vector<spdlog::sink_ptr>& GetLogSinks();

struct FGenericPlatformStricmp {
  // 0 when the first `count` code units of both texts match ignoring case. Both
  // texts stay the caller's.
  ASAAPI_API static int32_t Strnicmp(const char16_t* a, const char16_t* b, uint64_t count);
};

namespace AsaApi {

class PluginMessenger {
 public:
  virtual ~PluginMessenger() = default;
  // Shows `message` to `player` in `color`; the message stays the caller's.
  virtual void SendColoredMessage(APlayerController* player, const MessageColor& color, const FString& message) = 0;
};

class IApiUtils {
 public:
  virtual ~IApiUtils() = default;
  // The messenger of the plugin whose module file is `module_path`; the path stays
  // the caller's, the returned handle is shared with the host.
  virtual std::shared_ptr<PluginMessenger> GetPluginMessenger(const FString& module_path) = 0;

  // The blueprint path of `item_class`, in a new FString that the caller owns.
  ASAAPI_API static FString GetClassBlueprint(UClass* item_class);
};

class IHooks {
 public:
  virtual ~IHooks() = default;
  // After this returns the detour is no longer entered. The signature stays the caller's.
  virtual bool RemoveDetour(const std::string& signature, void* detour) = 0;
  // Writes the call-through to the game's own function into *original before the
  // detour is first entered; the caller owns *original for as long as it is installed.
  virtual bool InstallDetour(const std::string& signature, void* detour, void** original) = 0;
};

using ConsoleCommandHandler = std::function<void(APlayerController*, FString*, bool)>;
using RconCommandHandler = std::function<void(RCONClientConnection*, RCONPacket*, UWorld*)>;

// Each registration copies the name and the handler; the caller keeps its own and
// may destroy them at once.
class ICommands {
 public:
  virtual ~ICommands() = default;
  virtual void RegisterConsoleCommand(const FString& name, const ConsoleCommandHandler& handler) = 0;
  virtual void RegisterRconCommand(const FString& name, const RconCommandHandler& handler) = 0;
  virtual bool UnregisterConsoleCommand(const FString& name) = 0;
  virtual bool UnregisterRconCommand(const FString& name) = 0;
};

// The host's single instance of each service; the host owns it for the whole run.
ASAAPI_API IApiUtils& GetApiUtils();
ASAAPI_API IHooks& GetHooks();
ASAAPI_API ICommands& GetCommands();

namespace Tools {
// The host's current directory, with no trailing separator; the result is the caller's.
ASAAPI_API std::string GetCurrentDir();
}  // namespace Tools

}  // namespace AsaApi

// The game functions the plugin calls or detours, by the name texts the host
// resolves and the types they have in the game.
inline constexpr const char kAddItemSignature[] =
    "UPrimalInventoryComponent.AddItem(FItemNetInfo&,bool,bool,bool,FItemNetID*,bool,bool,bool,"
    "AShooterCharacter*,bool,bool,bool,bool,bool,bool)";
// A bool parameter of a game function as the byte the game puts there: the game
// may hand over any non-zero byte as true, and a detour passes on that very byte,
// whatever a compiler would assume of a bool.
using GameBool = uint8_t;
// AddItem's type in the game, written once: every function of this type (the detour, its slow path, the stand-in's
// game) is declared by it, so that a change here finds each definition that no longer matches.
using AddItemSignature = UPrimalItem*(UPrimalInventoryComponent* inventory, FItemNetInfo& item, GameBool p2,
                                      GameBool p3, GameBool p4, FItemNetID* p5, GameBool p6, GameBool p7, GameBool p8,
                                      AShooterCharacter* p9, GameBool p10, GameBool p11, GameBool p12, GameBool p13,
                                      GameBool p14, GameBool p15);
using AddItemFn = AddItemSignature*;

inline constexpr const char kGetOwnerControllerName[] = "UPrimalInventoryComponent.GetOwnerController()";
using GetOwnerControllerFn = AController* (*)(UPrimalInventoryComponent* inventory);

// The reply stays the caller's.
inline constexpr const char kRconSendMessageName[] = "RCONClientConnection.SendMessage(int,int,FString&)";
using RconSendMessageFn = void (*)(RCONClientConnection* connection, int request_id, int n, FString& reply);

// A block from Malloc is the caller's until it goes back through Free.
inline constexpr const char kMallocName[] = "FMemory.Malloc(unsigned__int64,unsignedint)";
using MallocFn = void* (*)(uint64_t size, uint32_t alignment);

// Typed forms of the detour operations, so callers never spell the casts.
template <typename Fn>
bool InstallDetour(const std::string& signature, Fn detour, Fn* original) {
  static_assert(sizeof(Fn) == sizeof(void*), "a detour is a plain function pointer");
  void* detour_address;
  std::memcpy(&detour_address, &detour, sizeof(detour_address));
  return AsaApi::GetHooks().InstallDetour(signature, detour_address, reinterpret_cast<void**>(original));
}

template <typename Fn>
bool RemoveDetour(const std::string& signature, Fn detour) {
  void* detour_address;
  std::memcpy(&detour_address, &detour, sizeof(detour_address));
  return AsaApi::GetHooks().RemoveDetour(signature, detour_address);
}

QORVELLE_CONTRACT_END
QORVELLE_CONTRACT_USING
