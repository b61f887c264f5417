// The SDK double's services, each handed on to the stand-in's; its fault switches play a host whose SetHook
// throws (HooksDoNotThrow off) or refuses.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "API/ARK/Ark.h"
#include "standin_bridge.h"

namespace {

// QORVELLE_SDK_FAULT=sethook-throws or sethook-fails.
bool FaultOn(const char* fault) {
  // The variable is read on every call and compared whole, so at most one fault is on at a time,
  // and an unset variable means none.
  const char* set = std::getenv("QORVELLE_SDK_FAULT");
  return set != nullptr && std::strcmp(set, fault) == 0;
}

std::u16string Units(const FString& text) {
  // Len leaves out the NUL, so a count of 4 yields 3 units. An empty FString yields L"" with
  // length 0, never a null pointer.
  return std::u16string(reinterpret_cast<const char16_t*>(*text), static_cast<std::size_t>(text.Len()));
}

class Hooks : public AsaApi::IHooks {
 public:
  bool DisableHook(const std::string& func_name, LPVOID detour) override {
    return standin_bridge::RemoveDetour(func_name, detour);
  }

 private:
  bool SetHookInternal(const std::string& func_name, LPVOID detour, LPVOID* original) override {
    // Both faults are decided before the bridge is called, so in either case no detour is
    // installed and *original keeps its former value.
    if (FaultOn("sethook-throws")) {
      throw std::runtime_error("Failed to create hook for " + func_name);
    }
    if (FaultOn("sethook-fails")) {
      return false;
    }
    return standin_bridge::InstallDetour(func_name, detour, original);
  }
};

class Commands : public AsaApi::ICommands {
 public:
  void AddConsoleCommand(const FString& command,
                         const std::function<void(APlayerController*, FString*, bool)>& callback) override {
    // The callback is captured by copy, because the reference is only sure to be valid during this
    // call while the command may run much later. The lambda restores the pointer types that the
    // bridge reduced to void*.
    standin_bridge::AddConsoleCommand(Units(command), [callback](void* player, void* text, bool flag) {
      callback(static_cast<APlayerController*>(player), static_cast<FString*>(text), flag);
    });
  }
  void AddRconCommand(const FString& command,
                      const std::function<void(RCONClientConnection*, RCONPacket*, UWorld*)>& callback) override {
    standin_bridge::AddRconCommand(
        Units(command), [callback](void* connection, int32_t length, int32_t id, int32_t type, void* world) {
          // The packet is rebuilt in the SDK's shape with an empty Body, whatever was sent. It
          // lives on this stack frame, so a callback must not keep its address.
          RCONPacket packet{length, id, type, FString()};
          callback(static_cast<RCONClientConnection*>(connection), &packet, static_cast<UWorld*>(world));
        });
  }
  bool RemoveConsoleCommand(const FString& command) override {
    return standin_bridge::RemoveConsoleCommand(Units(command));
  }
  bool RemoveRconCommand(const FString& command) override { return standin_bridge::RemoveRconCommand(Units(command)); }
};

class Messaging : public MessagingManager {
 public:
  explicit Messaging(std::shared_ptr<standin_bridge::Messenger> messenger) : messenger_(std::move(messenger)) {}

 private:
  void SendServerMessageText(AShooterPlayerController* player, FLinearColor color, const std::wstring& text) override {
    const float rgba[4] = {color.R, color.G, color.B, color.A};
    // Units are copied one by one. wchar_t is 16 bits wide on Windows, so a surrogate pair arrives
    // as the same two units.
    messenger_->Send(player, rgba, std::u16string(text.begin(), text.end()));
  }
  std::shared_ptr<standin_bridge::Messenger> messenger_;
};

class ApiUtils : public AsaApi::IApiUtils {
  std::shared_ptr<MessagingManager> MessagingManagerOf(const std::wstring& plugin_file) const override {
    std::shared_ptr<standin_bridge::Messenger> messenger =
        standin_bridge::MessengerFor(std::u16string(plugin_file.begin(), plugin_file.end()));
    // A missing messenger becomes a null manager, which GetMessagingManager hands to the plugin
    // unchanged.
    if (messenger == nullptr) {
      return nullptr;
    }
    return std::make_shared<Messaging>(std::move(messenger));
  }
};

}  // namespace

AsaApi::IHooks& AsaApi::GetHooks() {
  // The bridge is asked on every call, though the Hooks object is built only once. Its pointer is
  // thus set before a caller can reach SetHook or DisableHook through the returned reference.
  standin_bridge::GetHooks();
  static Hooks hooks;
  return hooks;
}

AsaApi::ICommands& AsaApi::GetCommands() {
  // As with the hooks, this must precede any registration, since Commands holds no state and
  // relies on the bridge's pointer.
  standin_bridge::GetCommands();
  static Commands commands;
  return commands;
}

AsaApi::IApiUtils& AsaApi::GetApiUtils() {
  // MessagingManagerOf depends on this having run: MessengerFor goes through the pointer it sets.
  standin_bridge::GetApiUtils();
  static ApiUtils api_utils;
  return api_utils;
}
