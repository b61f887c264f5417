// The host's command service: one handler per name on the console and over RCON, and their dispatch.
#include "state.h"

namespace standin::detail {

namespace {

// Copies the units into an owned string, so the map key outlives the FString the caller passed in.
std::u16string NameOf(const FString& name) {
  return std::u16string(name.data, static_cast<std::size_t>(name.Length()));
}

// Registering a name again replaces its handler.
struct Commands : AsaApi::ICommands {
  void RegisterConsoleCommand(const FString& name, const AsaApi::ConsoleCommandHandler& handler) override {
    // Noted before the lock is taken, so the mutex is not held while Record runs.
    Record("RegisterConsoleCommand", ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().console_commands[NameOf(name)] = handler;
  }
  void RegisterRconCommand(const FString& name, const AsaApi::RconCommandHandler& handler) override {
    Record("RegisterRconCommand", ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().rcon_commands[NameOf(name)] = handler;
  }
  bool UnregisterConsoleCommand(const FString& name) override {
    Record("UnregisterConsoleCommand", ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    // erase returns how many entries went, 0 or 1 for a map, so unregistering the same name twice
    // gives true, then false.
    return TheState().console_commands.erase(NameOf(name)) != 0;
  }
  bool UnregisterRconCommand(const FString& name) override {
    Record("UnregisterRconCommand", ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    return TheState().rcon_commands.erase(NameOf(name)) != 0;
  }
};

}  // namespace

}  // namespace standin::detail

AsaApi::ICommands& AsaApi::GetCommands() {
  standin::detail::Record("GetCommands");
  // Built at the first call and shared by later ones. It holds no handlers itself; those live in
  // the state, under its mutex.
  static standin::detail::Commands commands;
  return commands;
}

namespace standin {

using detail::TheState;

bool DispatchConsoleCommand(const std::u16string& name, APlayerController* player) {
  // The handler is copied out and runs after the lock is released. It may then register or
  // unregister commands, which take the same mutex, and it stays callable even if its map entry is
  // replaced meanwhile.
  AsaApi::ConsoleCommandHandler handler;
  {
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    const auto found = TheState().console_commands.find(name);
    if (found == TheState().console_commands.end()) {
      return false;
    }
    handler = found->second;
  }
  std::u16string text = name;
  FString command;  // the host's own copy of the command line
  command.data = text.data();
  // The count includes the terminating NUL that text.data() ends with: a name of 6 units gives a
  // count of 7.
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
  // The packet and the world live in this stack frame, so their pointers are good only until the
  // handler returns.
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

}  // namespace standin
