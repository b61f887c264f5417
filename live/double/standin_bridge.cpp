// The bridge's side of the stand-in: the host contract's global names, as the default plugin sees them.
#include "standin_bridge.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "formatted_lines.h"
#include "game.h"
#include "host/contract/host_api.h"
#include "standin.h"

namespace standin_bridge {

namespace {

// The three words are copied out before they are cleared, so the dying FString no longer points at
// the buffer and the returned Text is its one owner. On the other side, Take in strings.cpp copies
// the characters and frees the buffer through FMemory.Free.
Text Release(FString&& string) {
  const Text text{string.data, string.count, string.capacity};
  string.data = nullptr;
  string.count = 0;
  string.capacity = 0;
  return text;
}

// The stand-in reads a string it is handed and never keeps it: a view of the caller's text serves.
struct Borrowed {
  FString string;
  explicit Borrowed(const std::u16string& text) {
    // The const_cast only satisfies the field's type. The text must outlive this object and stay
    // unmodified, since its own buffer is what the FString points at.
    string.data = const_cast<char16_t*>(text.c_str());
    // The count includes the NUL: u"abc" gives 3 + 1 = 4, and an empty text gives 1.
    string.count = static_cast<int32_t>(text.size() + 1);
    string.capacity = string.count;
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  ~Borrowed() {
    // This body runs before the member's own destructor, so the FString is already detached from a
    // buffer that belongs to the caller's std::u16string.
    string.data = nullptr;
    string.count = 0;
  }
};

// These three stay null until GetHooks, GetCommands and GetApiUtils fill them. The functions below
// use them unchecked, so the matching Get call has to come first.
AsaApi::IHooks* hooks = nullptr;
AsaApi::ICommands* commands = nullptr;
AsaApi::IApiUtils* api_utils = nullptr;

struct StandinMessenger : Messenger {
  std::shared_ptr<AsaApi::PluginMessenger> messenger;
  void Send(void* player, const float (&rgba)[4], const std::u16string& text) override {
    // A named local, so the view lasts until the send has returned.
    const Borrowed message(text);
    messenger->SendColoredMessage(static_cast<APlayerController*>(player),
                                  MessageColor{rgba[0], rgba[1], rgba[2], rgba[3]}, message.string);
  }
};

}  // namespace

Text FromNarrow(const char* narrow) { return Release(FString(narrow)); }
Text FromWide(const char16_t* wide) { return Release(FString(wide)); }
std::u16string ClassReference(void* the_class) { return static_cast<UClass*>(the_class)->path; }
int32_t Strnicmp(const char16_t* a, const char16_t* b, uint64_t count) {
  return FGenericPlatformStricmp::Strnicmp(a, b, count);
}
void* Address(const char* name) { return GetAddress(name); }
void* FieldAddress(const void* object, const char* name) { return GetAddress(object, name); }
Bits BitsOf(const void* object, const char* name) {
  const BitField field = GetBitField(object, name);
  return Bits{field.word, field.offset, field.num_bits};
}
std::string CurrentDir() { return AsaApi::Tools::GetCurrentDir(); }

std::vector<std::shared_ptr<void>> LogSinks() {
  std::vector<std::shared_ptr<void>> handles;
  for (const spdlog::sink_ptr& sink : GetLogSinks()) {
    handles.push_back(sink);
  }
  return handles;
}
// A sink that takes the finished line gets it as the plugin's logger made it; any other formats the parts.
void Log(const std::shared_ptr<void>& sink, const std::string& logger, int level, const std::string& text,
         const std::string& formatted) {
  auto* target = static_cast<spdlog::sinks::sink*>(sink.get());
  const auto spdlog_level = static_cast<spdlog::level::level_enum>(level);
  // In spdlog the logger tests a sink's level, not the sink's own log call. No logger stands in
  // between here, so the test is made by hand.
  if (!target->should_log(spdlog_level)) {
    return;
  }
  // log_msg keeps views of the logger name and the text, not copies. Both are the caller's strings
  // and outlive this call.
  const spdlog::details::log_msg msg(logger, spdlog_level, text);
  if (auto* lines = dynamic_cast<standin::FormattedLines*>(target)) {
    lines->FormattedLine(msg, formatted);
  } else {
    target->log(msg);
  }
}
void Flush(const std::shared_ptr<void>& sink) { static_cast<spdlog::sinks::sink*>(sink.get())->flush(); }

void Refuse(const std::string& what) {
  std::fprintf(stderr, "SDK double: %s\n", what.c_str());
  // abort runs no destructors and need not flush streams, so the message is pushed out first.
  std::fflush(stderr);
  std::abort();
}

void GetHooks() { hooks = &AsaApi::GetHooks(); }
bool InstallDetour(const std::string& signature, void* detour, void** original) {
  return hooks->InstallDetour(signature, detour, original);
}
bool RemoveDetour(const std::string& signature, void* detour) { return hooks->RemoveDetour(signature, detour); }

void GetCommands() { commands = &AsaApi::GetCommands(); }
void AddConsoleCommand(const std::u16string& name, ConsoleHandler handler) {
  // The view of the name ends with this function, whereas the handler is moved into the callback
  // and lives as long as the callback does.
  const Borrowed command(name);
  commands->RegisterConsoleCommand(command.string,
                                   [handler = std::move(handler)](APlayerController* player, FString* text, bool flag) {
                                     handler(player, text, flag);
                                   });
}
void AddRconCommand(const std::u16string& name, RconHandler handler) {
  const Borrowed command(name);
  // The packet is taken apart into three integers because the two sides declare RCONPacket
  // separately. Its body is not passed on.
  commands->RegisterRconCommand(command.string, [handler = std::move(handler)](RCONClientConnection* connection,
                                                                               RCONPacket* packet, UWorld* world) {
    handler(connection, packet->length, packet->id, packet->type, world);
  });
}
bool RemoveConsoleCommand(const std::u16string& name) {
  const Borrowed command(name);
  return commands->UnregisterConsoleCommand(command.string);
}
bool RemoveRconCommand(const std::u16string& name) {
  const Borrowed command(name);
  return commands->UnregisterRconCommand(command.string);
}

void GetApiUtils() { api_utils = &AsaApi::GetApiUtils(); }
std::shared_ptr<Messenger> MessengerFor(const std::u16string& plugin_file) {
  const Borrowed file(plugin_file);
  std::shared_ptr<AsaApi::PluginMessenger> messenger = api_utils->GetPluginMessenger(file.string);
  // Null is returned as such, not wrapped, so that the caller's own null test works; a
  // StandinMessenger around nothing would fail only at the first Send.
  if (messenger == nullptr) {
    return nullptr;
  }
  auto bridged = std::make_shared<StandinMessenger>();
  bridged->messenger = std::move(messenger);
  return bridged;
}

}  // namespace standin_bridge
