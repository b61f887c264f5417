// The host's command service: every registration an entry of its own, the first of a name answering, and dispatch
// by a command line's first word.
#include "state.h"

namespace standin::detail {

namespace {

// The pointer-and-length constructor copies Length() units, so a NUL inside the name stays part of
// it and the copy outlives the caller's FString.
std::u16string NameOf(const FString& name) {
  return std::u16string(name.data, static_cast<std::size_t>(name.Length()));
}

// Folds A to Z alone: 'A' is 65 and becomes 97, 'a', while a letter such as 'É' must match
// exactly. The sum is an int, hence the cast back.
char16_t Folded(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

// The lengths are compared first, which keeps b[i] within range below. "Kick" and "KICK" match,
// "Kick" and "Kicks" do not.
bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) {
      return false;
    }
  }
  return true;
}

// Searches from the front, so the oldest registration of a name wins; returns end() when there is
// none. The iterator points into a shared list, so the caller must hold the state's mutex for as
// long as it uses it.
template <typename Entries>
auto FirstNamed(Entries& entries, const std::u16string& name) {
  auto at = entries.begin();
  while (at != entries.end() && !SameName(at->name, name)) {
    ++at;
  }
  return at;
}

// The host removes the first entry of a name; a second registration stays behind it.
template <typename Entries>
bool RemoveFirst(Entries& entries, const std::u16string& name) {
  const auto at = FirstNamed(entries, name);
  if (at == entries.end()) {
    return false;
  }
  // Erasing keeps the order of the rest, so the next entry of the same name, if there is one,
  // answers from now on.
  entries.erase(at);
  return true;
}

struct Commands : AsaApi::ICommands {
  void RegisterConsoleCommand(const FString& name, const AsaApi::ConsoleCommandHandler& handler) override {
    Record("RegisterConsoleCommand", ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    // A name already present is not refused. The calling module is read under the same lock as the
    // push, so each entry carries the module that was current when it was added.
    TheState().console_commands.push_back({NameOf(name), handler, TheState().calling_module});
  }
  void RegisterRconCommand(const FString& name, const AsaApi::RconCommandHandler& handler) override {
    Record("RegisterRconCommand", ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    TheState().rcon_commands.push_back({NameOf(name), handler, TheState().calling_module});
  }
  bool UnregisterConsoleCommand(const FString& name) override {
    Record("UnregisterConsoleCommand", ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    return RemoveFirst(TheState().console_commands, NameOf(name));
  }
  bool UnregisterRconCommand(const FString& name) override {
    Record("UnregisterRconCommand", ToUtf8(NameOf(name)));
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    return RemoveFirst(TheState().rcon_commands, NameOf(name));
  }
};

// Without a space, find gives npos and substr keeps the whole line. "Kick 5" gives "Kick"; a line
// that begins with a space gives an empty word.
std::u16string FirstWord(const std::u16string& line) { return line.substr(0, line.find(u' ')); }

}  // namespace

}  // namespace standin::detail

AsaApi::ICommands& AsaApi::GetCommands() {
  standin::detail::Record("GetCommands");
  static standin::detail::Commands commands;
  return commands;
}

namespace standin {

using detail::TheState;

bool DispatchConsoleCommand(const std::u16string& line, APlayerController* player) {
  // The handler is copied out and called after the lock is released: one that registers or removes
  // a command takes this same non-recursive mutex. The copy also survives the removal of its
  // entry.
  AsaApi::ConsoleCommandHandler handler;
  {
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    const auto found = detail::FirstNamed(TheState().console_commands, detail::FirstWord(line));
    if (found == TheState().console_commands.end()) {
      return false;
    }
    handler = found->handler;
  }
  std::u16string text = line;
  FString command;  // the host's own copy of the command line
  command.data = text.data();
  // The count takes in the terminating NUL: "Kick 5" has 6 units and a count of 7.
  command.count = static_cast<int32_t>(text.size() + 1);
  command.capacity = command.count;
  handler(player, &command, false);
  command.data = nullptr;  // not a game-allocator block; the host keeps it
  command.count = 0;
  return true;
}

bool DispatchRconCommand(const std::u16string& line, RCONClientConnection* connection, int32_t request_id) {
  AsaApi::RconCommandHandler handler;
  {
    const std::lock_guard<std::mutex> lock(TheState().mutex);
    const auto found = detail::FirstNamed(TheState().rcon_commands, detail::FirstWord(line));
    if (found == TheState().rcon_commands.end()) {
      return false;
    }
    handler = found->handler;
  }
  RCONPacket packet{static_cast<int32_t>(line.size() + 10), request_id, 2};
  // The packet and the world live in this call's frame, so their addresses are good only until the
  // handler returns.
  UWorld world{3};
  handler(connection, &packet, &world);
  return true;
}

// Compares the whole name, not its first word, so "Kick 5" does not find a command registered as
// "Kick".
bool HasConsoleCommand(const std::u16string& name) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return detail::FirstNamed(TheState().console_commands, name) != TheState().console_commands.end();
}

bool HasRconCommand(const std::u16string& name) {
  const std::lock_guard<std::mutex> lock(TheState().mutex);
  return detail::FirstNamed(TheState().rcon_commands, name) != TheState().rcon_commands.end();
}

}  // namespace standin
