// What the stand-in's parts share: the one state object, the call record, and the loud refusal.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game.h"
#include "standin.h"

namespace standin::detail {

struct State {
  std::mutex mutex;
  bool recording = true;
  // Recording or observed: when neither, a call costs the host nothing to note.
  std::atomic<bool> listening{true};
  std::vector<std::string> calls;
  std::function<void(const std::string&, const std::string&)> observer;

  struct Block {
    uint64_t id;
    std::size_t size;  // as asked; guard bytes stand before and after it
  };
  std::unordered_map<void*, Block> live_blocks;
  uint64_t next_block_id = 1;
  std::vector<std::string> violations;

  // Each switch changes one answer of the host's; the checks stay on. One a Fault, by its value.
  std::atomic<bool> faults[4] = {};
  std::atomic<bool> production_speed{false};

  std::string current_dir;
  std::vector<spdlog::sink_ptr> sinks;

  // The module the host is calling into (a plugin's Init or Unload), the owner of what it registers; the host
  // tells a module by the address of its code, the stand-in by whom it called.
  std::string calling_module;
  bool hooks_do_not_throw = false;

  // Each attach of a detour on AddItem, the newest last: the game enters the newest, as a chain of jumps would.
  struct Attachment {
    void* detour;
    void** original;  // where the call-through was written, nulled when the detour is disabled
    std::string owner;
  };
  std::vector<Attachment> attachments;
  // Every registration, in order: the first of a name answers, a repeated one is a second entry.
  template <typename Handler>
  struct Command {
    std::u16string name;
    Handler handler;
    std::string owner;
  };
  std::vector<Command<AsaApi::ConsoleCommandHandler>> console_commands;
  std::vector<Command<AsaApi::RconCommandHandler>> rcon_commands;

  std::vector<ColoredMessage> messages;
  std::vector<RconReply> rcon_replies;
  std::vector<std::u16string> messenger_paths;
  std::weak_ptr<void> last_messenger;
};

State& TheState();

// What a real host or game would crash on: said on standard error, then abort.
[[noreturn]] void Refuse(const std::string& what);

inline bool Listening() { return TheState().listening.load(std::memory_order_relaxed); }
inline bool ProductionSpeed() { return TheState().production_speed.load(std::memory_order_relaxed); }
// Notes one call, "op detail", for the record and the observer.
void Record(const char* op, std::string_view detail = {});
void UpdateListening(State& state);

std::string BlockName(uint64_t id);
// A counted game-allocator block with guard bytes on both sides; refuses when
// memory is exhausted.
void* Allocate(uint64_t size, uint64_t* id_out);
// A game string holding `length` code units plus the terminating NUL.
FString MakeFString(const char16_t* units, std::size_t length, const char* op);

// The game allocator's functions, as the game exports them.
void* GameMalloc(uint64_t size, uint32_t alignment);
void GameFree(void* block);
void* GameRealloc(void* block, uint64_t size, uint32_t alignment);

// The game's own functions that the plugin calls or detours.
AController* GameGetOwnerController(UPrimalInventoryComponent* inventory);
void GameRconSendMessage(RCONClientConnection* connection, int request_id, int n, FString& reply);
// Each bool as the byte that arrived, which may be any byte.
AddItemSignature GameAddItem;

// The game function of this name; a name the host's offsets do not know ends the process as the host does.
void* FunctionNamed(const char* name);
// Whether the host's offsets know the function of this name (a game update may have renamed it).
bool FunctionKnown(const char* name);
// The game's AddItem as its callers reach it: through the newest detour attached, else its own code.
AddItemSignature GameAddItemEntry;

// A line of the host's own logger into every shared sink.
void HostLine(spdlog::level::level_enum level, const std::string& message);
// What the host does when a plugin asks for a name its offsets lack: the critical line, then the process ends.
[[noreturn]] void HostEndsProcess(const std::string& message);

}  // namespace standin::detail
