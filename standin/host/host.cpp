// The stand-in AsaApi host and game: resolves names, counts game-allocator blocks, records every call.
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game.h"
#include "standin.h"

namespace {

// Ends the process after printing the reason. Callers rely on it not returning: they use the
// pointer or iterator they just tested without another check.
[[noreturn]] void Refuse(const std::string& what) {
  std::fprintf(stderr, "stand-in host: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

struct Block {
  uint64_t id;
};

// Declared ahead so that State can hold a weak pointer to it.
struct Messenger;

// The state shared by the host's services and the control functions. The mutex guards its fields,
// except for the atomic listening flag and the sink list, which is handed out by reference.
struct State {
  std::mutex mutex;
  bool recording = true;
  // Recording or observed: when neither, a call costs the host nothing to note.
  std::atomic<bool> listening{true};
  std::vector<std::string> calls;
  std::function<void(const std::string&, const std::string&)> observer;

  // Keyed by the address handed to the caller. An entry exists from Allocate until GameFree
  // accepts that address.
  std::unordered_map<void*, Block> live_blocks;
  uint64_t next_block_id = 1;
  std::vector<std::string> violations;

  // Empty until Reset or SetCurrentDir fills it.
  std::string current_dir;
  std::vector<spdlog::sink_ptr> sinks;

  // Null while no detour is in place.
  void* installed_detour = nullptr;
  std::map<std::u16string, AsaApi::ConsoleCommandHandler> console_commands;
  std::map<std::u16string, AsaApi::RconCommandHandler> rcon_commands;

  std::vector<standin::ColoredMessage> messages;
  std::vector<standin::RconReply> rcon_replies;
  std::vector<std::u16string> messenger_paths;
  // Weak, so the host does not keep the messenger alive and MessengerHeld can tell whether someone
  // else still does.
  std::weak_ptr<Messenger> last_messenger;
};

// A function-local static is built at first use, so the state is ready even for a call made during
// static initialization.
State& TheState() {
  static State state;
  return state;
}

// Appends the call to the log and tells the observer. It locks the state's mutex, which is not
// recursive, so it must not be called with that mutex held.
void Record(const char* op, std::string_view detail = {}) {
  State& state = TheState();
  // Relaxed order is enough: the flag only decides whether to go on, and the log and the observer
  // are read under the mutex.
  if (!state.listening.load(std::memory_order_relaxed)) {
    return;
  }
  const std::string op_text = op;
  const std::string detail_text(detail);
  std::function<void(const std::string&, const std::string&)> observer;
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    // Checked again because an observer alone also sets the listening flag. An entry reads "Free
    // #3", or just the operation when there is no detail.
    if (state.recording) {
      state.calls.push_back(detail_text.empty() ? op_text : op_text + " " + detail_text);
    }
    // Copied here and called after the lock is released, so an observer may itself call host
    // functions that take the mutex.
    observer = state.observer;
  }
  if (observer) {
    observer(op_text, detail_text);
  }
}

// Lets a caller skip building the detail text when Record would drop it anyway.
bool Listening() { return TheState().listening.load(std::memory_order_relaxed); }

// Call with the mutex held, after changing the recording flag or the observer; otherwise Record
// goes by a stale flag.
void UpdateListening(State& state) { state.listening = state.recording || static_cast<bool>(state.observer); }

std::string BlockName(uint64_t id) { return "#" + std::to_string(id); }

// ---- the game allocator ------------------------------------------------------

void* Allocate(uint64_t size, uint64_t* id_out) {
  // A size of 0 asks for one byte, since malloc(0) may return null, which would be taken for
  // running out of memory.
  void* block = std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
  if (block == nullptr) {
    Refuse("the game allocator is out of memory");
  }
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.mutex);
  // Numbered under the lock, so two threads cannot get the same id. Ids start at 1 and go up in
  // the order blocks are entered.
  const uint64_t id = state.next_block_id++;
  state.live_blocks[block] = Block{id};
  *id_out = id;
  return block;
}

void* GameMalloc(uint64_t size, uint32_t /*alignment*/) {
  uint64_t id = 0;
  void* block = Allocate(size, &id);
  // Allocate has released the mutex by now, so Record can take it.
  if (Listening()) {
    Record("Malloc", BlockName(id));
  }
  return block;
}

void GameFree(void* block) {
  State& state = TheState();
  // Stays as it is for a null pointer or an address that is not live, so the log shows that the
  // free was turned down.
  std::string detail = "(refused)";
  {
    const std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.live_blocks.find(block);
    if (block != nullptr && found != state.live_blocks.end()) {
      if (state.listening.load(std::memory_order_relaxed)) {
        detail = BlockName(found->second.id);
      }
      // Erased and freed under one lock. If malloc hands the same address out again, Allocate can
      // enter the new block only after the old entry is gone.
      state.live_blocks.erase(found);
      std::free(block);
    } else {
      // A second free of a block lands here too, its entry being gone, unless the address has been
      // handed out again. The pointer is noted as a violation and not passed to std::free.
      char text[96];
      std::snprintf(text, sizeof text, "FMemory.Free of a block that is not live: %p", block);
      state.violations.emplace_back(block == nullptr ? "FMemory.Free called with a null pointer" : text);
      std::fprintf(stderr, "stand-in host: %s\n", state.violations.back().c_str());
    }
  }
  // After the locked scope, because Record takes the same mutex.
  Record("Free", detail);
}

// A game string holding `units` code units plus the terminating NUL.
FString MakeFString(const char16_t* units, std::size_t length, const char* op) {
  FString result;
  // Empty text takes no block and gives a default-constructed string. The units pointer may be
  // null in this case, as GetClassBlueprint passes it.
  if (length == 0) {
    Record(op, "-> null");
    return result;
  }
  uint64_t id = 0;
  // Three units take (3 + 1) * 2 = 8 bytes and give a count of 4, the NUL included. The block
  // counts as live until it goes through GameFree.
  result.data = static_cast<char16_t*>(Allocate((length + 1) * sizeof(char16_t), &id));
  std::memcpy(result.data, units, length * sizeof(char16_t));
  result.data[length] = 0;
  result.count = static_cast<int32_t>(length + 1);
  result.capacity = result.count;
  if (Listening()) {
    Record(op, "-> " + BlockName(id));
  }
  return result;
}

// ---- game functions ----------------------------------------------------------

AController* GameGetOwnerController(UPrimalInventoryComponent* inventory) {
  Record("GetOwnerController");
  // Null when the item addition was requested without an owner.
  return inventory->owner;
}

void GameRconSendMessage(RCONClientConnection* connection, int request_id, int n, FString& reply) {
  Record("SendMessage", std::to_string(request_id) + " " + std::to_string(n));
  // Copied, since the reply's buffer belongs to the caller and the record must outlast it.
  std::u16string text(reply.data, static_cast<std::size_t>(reply.Length()));
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.rcon_replies.push_back(standin::RconReply{connection, request_id, n, std::move(text)});
}

// What the caller of AddItem handed over, so the game's own function can tell
// whether it arrived unchanged. One per thread: the game may add from several.
struct AddItemCall {
  UPrimalInventoryComponent* inventory;
  FItemNetInfo* item;
  // Indexed by parameter position, from 2 to 15; the slots of the pointers, 5 and 9, stay unused.
  bool params[16];
  FItemNetID* p5;
  AShooterCharacter* p9;
  uint32_t flags_before;
  UPrimalItem* result;
  standin::AddItemOutcome* outcome;
};
// Set by AddItem around its call and null otherwise, which is how GameAddItem recognizes an entry
// from elsewhere.
thread_local AddItemCall* current_add_item = nullptr;

UPrimalItem* GameAddItem(UPrimalInventoryComponent* inventory, FItemNetInfo& item, bool p2, bool p3, bool p4,
                         FItemNetID* p5, bool p6, bool p7, bool p8, AShooterCharacter* p9, bool p10, bool p11, bool p12,
                         bool p13, bool p14, bool p15) {
  Record("AddItem");
  AddItemCall* call = current_add_item;
  if (call == nullptr) {
    Refuse("the game's AddItem was entered outside an item addition");
  }
  standin::AddItemOutcome& outcome = *call->outcome;
  outcome.game_called = true;
  // Bit 13, so 0x2000. What the game sees in this bit is the result the test asks about, so it is
  // reported rather than checked.
  const uint32_t bit = 1u << FItemNetInfo::kForcePreventGrindingBit;
  outcome.force_prevent = (item.flags & bit) != 0;

  // Padded with false at the positions of the pointers, so that got[i] and call->params[i] mean
  // the same parameter.
  const bool got[16] = {false, false, p2, p3, p4, false, p6, p7, p8, false, p10, p11, p12, p13, p14, p15};
  std::string error;
  if (inventory != call->inventory || &item != call->item || p5 != call->p5 || p9 != call->p9) {
    error = "a pointer argument reached the game's AddItem changed";
  }
  // Runs only while no error is set: a changed pointer is reported first, then the lowest changed
  // bool.
  for (int i = 2; i <= 15 && error.empty(); ++i) {
    if (i != 5 && i != 9 && got[i] != call->params[i]) {
      error = "parameter " + std::to_string(i) + " reached the game's AddItem changed";
    }
  }
  // Both words are compared with bit 13 masked out, so setting or clearing that bit passes and a
  // change to another bit does not.
  if (error.empty() && (item.flags & ~bit) != (call->flags_before & ~bit)) {
    error = "a bit beside bForcePreventGrinding changed in its word";
  }
  if (error.empty() && (item.head_guard != FItemNetInfo::kGuard || item.tail_guard != FItemNetInfo::kGuard)) {
    error = "the item record was written outside its flag word";
  }
  // A detour may enter here more than once; the first error stays.
  if (outcome.error.empty()) {
    outcome.error = error;
  }
  return call->result;
}

// ---- names -------------------------------------------------------------------

struct BitFieldPlace {
  // In bytes from the start of the object; the bit below counts from the word's lowest bit, and
  // the width is in bits.
  std::size_t word_offset;
  uint32_t bit;
  uint64_t width;
};

// Looks a game function up by its full text. An unknown name ends the process instead of giving
// null, so a misspelled name shows at the lookup and not at a later call.
void* FunctionAddress(std::string_view name) {
  // Copies the function pointer's bytes into a void pointer; both must be of the same size.
  const auto to_address = [](auto fn) {
    void* address;
    std::memcpy(&address, &fn, sizeof(address));
    return address;
  };
  // std::less<> lets the map be searched with a string_view without building a string first.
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

// The reference points into a static map, so it stays valid after the return.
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

// ---- services ----------------------------------------------------------------

struct Messenger : AsaApi::PluginMessenger {
  void SendColoredMessage(APlayerController* player, const MessageColor& color, const FString& message) override {
    Record("SendColoredMessage");
    // The text is copied, but the player is kept as a bare pointer and is not looked into here.
    std::u16string text(message.data, static_cast<std::size_t>(message.Length()));
    State& state = TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.messages.push_back(standin::ColoredMessage{player, color, std::move(text)});
  }
};

struct ApiUtils : AsaApi::IApiUtils {
  std::shared_ptr<AsaApi::PluginMessenger> GetPluginMessenger(const FString& module_path) override {
    std::u16string path(module_path.data, static_cast<std::size_t>(module_path.Length()));
    // Before the path is moved into the state below, which leaves it without its text.
    Record("GetPluginMessenger", standin::ToUtf8(path));
    // Each request makes a new messenger. The host keeps a weak pointer to the latest one, so its
    // life is up to the caller.
    auto messenger = std::make_shared<Messenger>();
    State& state = TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.messenger_paths.push_back(std::move(path));
    state.last_messenger = messenger;
    return messenger;
  }
};

struct Hooks : AsaApi::IHooks {
  bool RemoveDetour(const std::string& signature, void* detour) override {
    Record("RemoveDetour", signature);
    // Called only for its refusal of an unknown signature; the address is not needed.
    FunctionAddress(signature);
    State& state = TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    // A detour other than the one in place is left alone and gives false, as does a second removal
    // of the same one.
    if (state.installed_detour != detour) {
      return false;
    }
    state.installed_detour = nullptr;
    return true;
  }
  // Installing again replaces the detour; the call-through always leads to the
  // game's own function.
  bool InstallDetour(const std::string& signature, void* detour, void** original) override {
    Record("InstallDetour", signature);
    if (signature != kAddItemSignature) {
      Refuse("no detour can be installed on \"" + signature + "\"");
    }
    *original = FunctionAddress(signature);
    State& state = TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    // Set after the call-through pointer, so a detour that AddItem picks up already has a function
    // to call.
    state.installed_detour = detour;
    return true;
  }
};

// Makes an owned key, independent of the caller's string.
std::u16string NameOf(const FString& name) {
  return std::u16string(name.data, static_cast<std::size_t>(name.Length()));
}

// Registering a name again replaces its handler.
struct Commands : AsaApi::ICommands {
  void RegisterConsoleCommand(const FString& name, const AsaApi::ConsoleCommandHandler& handler) override {
    // Recorded before locking, because Record takes the mutex itself.
    Record("RegisterConsoleCommand", standin::ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().console_commands[NameOf(name)] = handler;
  }
  void RegisterRconCommand(const FString& name, const AsaApi::RconCommandHandler& handler) override {
    Record("RegisterRconCommand", standin::ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().rcon_commands[NameOf(name)] = handler;
  }
  bool UnregisterConsoleCommand(const FString& name) override {
    Record("UnregisterConsoleCommand", standin::ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    // True only if a handler was registered under the name.
    return TheState().console_commands.erase(NameOf(name)) != 0;
  }
  bool UnregisterRconCommand(const FString& name) override {
    Record("UnregisterRconCommand", standin::ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    return TheState().rcon_commands.erase(NameOf(name)) != 0;
  }
};

std::string DefaultCurrentDir() {
  std::error_code error;
  // The error_code form does not throw; on failure the path, and so the result, is empty. The
  // generic form uses forward slashes on Windows as well.
  std::string dir = std::filesystem::current_path(error).generic_u8string();
  // "/tmp/" becomes "/tmp", while the root "/" keeps its one character.
  while (dir.size() > 1 && dir.back() == '/') {
    dir.pop_back();
  }
  return dir;
}

}  // namespace

// ---- the host's exported functions ---------------------------------------------

FString::FString(const char* narrow) : FString() {
  std::u16string wide;
  // The text must be non-null and end in a NUL; there is no other bound.
  for (const char* c = narrow; *c != '\0'; ++c) {
    // Each byte becomes one unit of the same value, without decoding. Going through unsigned char
    // keeps 0xE9 as 0x00E9; a signed char would widen it to 0xFFE9.
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  }
  *this = MakeFString(wide.data(), wide.size(), "FString(narrow)");
}

FString::FString(const char16_t* wide) : FString() {
  std::size_t length = 0;
  while (wide[length] != 0) {
    ++length;
  }
  *this = MakeFString(wide, length, "FString(wide)");
}

void* GetAddress(const char* function_name) {
  Record("GetAddress", function_name);
  return FunctionAddress(function_name);
}

void* GetAddress(const void* object, const char* field_name) {
  Record("GetAddress", field_name);
  // This overload knows one field; another name ends the process.
  if (std::strcmp(field_name, "FItemNetInfo.ItemArchetype") != 0) {
    Refuse(std::string("no field is named \"") + field_name + "\"");
  }
  auto* item = static_cast<FItemNetInfo*>(const_cast<void*>(object));
  // The address of the member, not the class it points to: the caller reads the UClass pointer
  // through it.
  return &item->item_archetype;
}

BitField GetBitField(const void* object, const char* field_name) {
  Record("GetBitField", field_name);
  const BitFieldPlace& place = BitFieldNamed(field_name);
  auto* base = static_cast<unsigned char*>(const_cast<void*>(object));
  // The word pointer leads into the caller's object, so a write through it changes the item
  // itself. bForcePreventGrinding gives the flags word, bit 13 and width 1.
  return BitField{reinterpret_cast<uint32_t*>(base + place.word_offset), place.bit, place.width};
}

std::vector<spdlog::sink_ptr>& GetLogSinks() {
  Record("GetLogSinks");
  // The host's own list, not a copy; a caller that wants to keep it unchanged has to copy it.
  return TheState().sinks;
}

int32_t FGenericPlatformStricmp::Strnicmp(const char16_t* a, const char16_t* b, uint64_t count) {
  if (Listening()) {
    Record("Strnicmp", std::to_string(count));
  }
  // Folds only a to z, so 'a' (97) becomes 'A' (65); other units are compared as they are.
  const auto fold = [](char16_t unit) {
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
  };
  for (uint64_t i = 0; i < count; ++i) {
    const char16_t x = fold(a[i]);
    const char16_t y = fold(b[i]);
    if (x != y) {
      // The order is that of the folded units: "a" comes before "_", as 65 is below 95.
      return x < y ? -1 : 1;
    }
    // Both strings end here, so the loop stops before reading past the NUL. "Item" and "ITEMS" are
    // equal for a count of 4 and give -1 for 5, where the NUL meets 'S'.
    if (x == 0) {
      return 0;
    }
  }
  return 0;
}

// A null class has no blueprint: an empty path.
FString AsaApi::IApiUtils::GetClassBlueprint(UClass* item_class) {
  if (item_class == nullptr) {
    return MakeFString(nullptr, 0, "GetClassBlueprint");
  }
  return MakeFString(item_class->blueprint_path.data(), item_class->blueprint_path.size(), "GetClassBlueprint");
}

AsaApi::IApiUtils& AsaApi::GetApiUtils() {
  Record("GetApiUtils");
  // One instance for the process, built at the first call; its data is in the shared state.
  static ApiUtils api_utils;
  return api_utils;
}

AsaApi::IHooks& AsaApi::GetHooks() {
  Record("GetHooks");
  static Hooks hooks;
  return hooks;
}

AsaApi::ICommands& AsaApi::GetCommands() {
  Record("GetCommands");
  static Commands commands;
  return commands;
}

std::string AsaApi::Tools::GetCurrentDir() {
  Record("GetCurrentDir");
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  // Returned by value, copied while the lock is held.
  return TheState().current_dir;
}

// ---- control -------------------------------------------------------------------

namespace standin {

// Puts the host back to its starting point between tests. Live blocks and the id counter are kept
// on purpose of the bookkeeping: a block from before is still known when it is freed later, and
// ids do not repeat.
void Reset() {
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.mutex);
  state.recording = true;
  state.calls.clear();
  state.observer = nullptr;
  state.violations.clear();
  state.current_dir = DefaultCurrentDir();
  state.sinks.clear();
  state.installed_detour = nullptr;
  state.console_commands.clear();
  state.rcon_commands.clear();
  state.messages.clear();
  state.rcon_replies.clear();
  state.messenger_paths.clear();
  state.last_messenger.reset();
  // Last, once both the recording flag and the observer have their new values.
  UpdateListening(state);
}

void SetCurrentDir(const std::string& dir) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().current_dir = dir;
}

// The same list GetLogSinks returns, but reaching it here leaves no entry in the call log.
std::vector<spdlog::sink_ptr>& LogSinks() { return TheState().sinks; }

std::vector<std::string> Calls() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().calls;
}

void ClearCalls() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  TheState().calls.clear();
}

void SetRecording(bool on) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  // Turning recording off keeps the calls already noted and still lets an observer hear new ones.
  TheState().recording = on;
  UpdateListening(TheState());
}

void SetCallObserver(std::function<void(const std::string&, const std::string&)> observer) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  // An empty function ends the observation. A Record that has already copied the old observer may
  // still call it once.
  TheState().observer = std::move(observer);
  UpdateListening(TheState());
}

std::size_t LiveBlocks() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().live_blocks.size();
}

std::vector<std::string> Violations() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().violations;
}

std::string AllocatorReport() {
  std::string report;
  // LiveBlocks and Violations lock the mutex themselves, so it must not be held here.
  const std::size_t live = LiveBlocks();
  if (live != 0) {
    report = std::to_string(live) + " game-allocator block(s) still live";
  }
  for (const std::string& violation : Violations()) {
    // Parts are joined with "; " and only from the second one on. An empty report means no live
    // blocks and no violations.
    report += (report.empty() ? "" : "; ") + violation;
  }
  return report;
}

AddItemOutcome AddItem(const AddItemRequest& request) {
  AController owner{7};
  UPrimalInventoryComponent inventory;
  // These objects are locals, so the detour and the game's function may use them only during this
  // call.
  inventory.owner = request.owner ? &owner : nullptr;
  UClass item_class{request.path};
  FItemNetInfo item;
  item.item_archetype = request.has_class ? &item_class : nullptr;
  // Every other bit of the word is set, so a stray clear shows.
  item.flags = ~((1u << FItemNetInfo::kEngramBit) | (1u << FItemNetInfo::kBlueprintBit) |
                 (1u << FItemNetInfo::kForcePreventGrindingBit));
  // The word starts as 0xFFFFDF6F, with bits 4, 7 and 13 clear. A blueprint alone adds 0x80 and
  // gives 0xFFFFDFEF.
  item.flags |= (request.engram ? 1u << FItemNetInfo::kEngramBit : 0) |
                (request.blueprint ? 1u << FItemNetInfo::kBlueprintBit : 0) |
                (request.force_prevent ? 1u << FItemNetInfo::kForcePreventGrindingBit : 0);
  FItemNetID item_id{11, 12};
  AShooterCharacter character{13};
  UPrimalItem game_result{14};

  AddItemOutcome outcome;
  AddItemCall call{};
  call.inventory = &inventory;
  call.item = &item;
  // Alternating values, so a parameter passed in the wrong place shows.
  for (int i = 2; i <= 15; ++i) {
    // False for 2, true for 3 and so on, so swapping two neighbours is noticed.
    call.params[i] = (i % 2) == 1;
  }
  // Follows the loop, which also writes slot 10.
  call.params[10] = request.bypass;
  call.p5 = &item_id;
  call.p9 = &character;
  // Copied after the flags are complete, as the word GameAddItem compares with.
  call.flags_before = item.flags;
  call.result = request.null_result ? nullptr : &game_result;
  call.outcome = &outcome;

  void* detour = nullptr;
  {
    // The lock covers only the read: the call below reaches Record and other functions that lock
    // the same mutex.
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    detour = TheState().installed_detour;
  }
  // Without a detour the game's function is called directly, as in a game with no plugin.
  AddItemFn target = &GameAddItem;
  if (detour != nullptr) {
    std::memcpy(&target, &detour, sizeof(target));
  }
  // GameAddItem finds the expected values through this pointer, so it is set right before the call
  // and cleared right after, while the record still exists.
  current_add_item = &call;
  UPrimalItem* returned = target(&inventory, item, call.params[2], call.params[3], call.params[4], call.p5,
                                 call.params[6], call.params[7], call.params[8], call.p9, call.params[10],
                                 call.params[11], call.params[12], call.params[13], call.params[14], call.params[15]);
  current_add_item = nullptr;
  // Never reaching the game is reported over anything else. A wrong return value is reported only
  // if GameAddItem found no error.
  if (!outcome.game_called) {
    outcome.error = "the game's AddItem was never called";
  } else if (outcome.error.empty() && returned != call.result) {
    outcome.error = "the caller did not get the game's result back";
  }
  return outcome;
}

bool DispatchConsoleCommand(const std::u16string& name, APlayerController* player) {
  // A copy of the handler, run after unlocking: it may call host functions that lock the mutex,
  // and a replaced or removed entry does not affect it. An unknown name gives false.
  AsaApi::ConsoleCommandHandler handler;
  {
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    const auto found = TheState().console_commands.find(name);
    if (found == TheState().console_commands.end()) {
      return false;
    }
    handler = found->second;
  }
  // A writable copy, because the FString needs a mutable pointer and the name is const.
  std::u16string text = name;
  FString command;  // the host's own copy of the command line
  command.data = text.data();
  // One more than the text's length, for the NUL: 6 units give 7.
  command.count = static_cast<int32_t>(text.size() + 1);
  command.capacity = command.count;
  handler(player, &command, false);
  command.data = nullptr;  // not a game-allocator block; the host keeps it
  command.count = 0;
  return true;
}

bool DispatchRconCommand(const std::u16string& name, RCONClientConnection* connection, int32_t request_id) {
  AsaApi::RconCommandHandler handler;
  {
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    const auto found = TheState().rcon_commands.find(name);
    if (found == TheState().rcon_commands.end()) {
      return false;
    }
    handler = found->second;
  }
  // Packet and world are locals, so the handler must not keep their addresses.
  RCONPacket packet{static_cast<int32_t>(name.size() + 10), request_id, 2};
  UWorld world{3};
  handler(connection, &packet, &world);
  return true;
}

bool HasConsoleCommand(const std::u16string& name) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().console_commands.count(name) != 0;
}

bool HasRconCommand(const std::u16string& name) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().rcon_commands.count(name) != 0;
}

bool DetourInstalled() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().installed_detour != nullptr;
}

std::vector<ColoredMessage> Messages() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().messages;
}

std::vector<RconReply> RconReplies() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().rcon_replies;
}

std::vector<std::u16string> MessengerPaths() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return TheState().messenger_paths;
}

bool MessengerHeld() {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  // False before the first messenger is requested, after the last owner lets go, and after Reset.
  return !TheState().last_messenger.expired();
}

// The length is passed along, so a NUL inside the text is kept instead of ending it.
FString HostString(const std::u16string& units) { return MakeFString(units.data(), units.size(), "FString(units)"); }

std::u16string FromUtf8(const std::string& text, bool* valid) {
  std::u16string out;
  // The flag is optional. It starts true and one bad byte turns it false for the whole text, while
  // decoding goes on.
  if (valid != nullptr) {
    *valid = true;
  }
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The number of bytes that follow the lead byte, from 0 to 3, or -1 when the byte cannot start
    // a sequence, such as a stray 0x82.
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. E2 82 AC starts with 2, then becomes 0x82, then 0x20AC.
    uint32_t cp = extra <= 0 ? c : (c & (0x3Fu >> extra));
    // A sequence cut off by the end of the text is bad, and this test keeps the loop below inside
    // the string.
    bool good = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; good && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      good = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    if (!good) {
      out.push_back(u'\uFFFD');
      if (valid != nullptr) {
        *valid = false;
      }
      // Skips one byte only, so decoding resumes at the next possible start. A text ending in E2
      // 82 gives two replacement characters, one for each byte.
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // Code points above 0xFFFF need a surrogate pair. For 0x1F600 the rest is 0xF600, whose
      // upper bits give 0xD83D and lower ten bits 0xDE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    // The bound is tested before the next unit is read, so a high surrogate at the end of the text
    // counts as unpaired.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The reverse of the split in FromUtf8: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The low half is then skipped, or it would be written again as an unpaired one.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // An unpaired surrogate has no UTF-8 form, so the replacement character is written, as EF BF
      // BD.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // Two bytes: 0xE9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      // Three bytes: 0x20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // Four bytes, reached only through a surrogate pair: 0x1F600 becomes F0 9F 98 80.
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace standin
