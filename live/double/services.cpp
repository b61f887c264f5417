// The double's services, each handed on to the stand-in's, which plays what the host's do (SetHook's raw address,
// chaining, nulling and refusals, a name the host lacks ending the process). What only a game or a full host would
// do is refused loudly.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "API/ARK/Ark.h"
#include "Ark/ArkApiUtils.h"
#include "ICommands.h"
#include "IHooks.h"
#include "Logger/Logger.h"
#include "Tools.h"
#include "standin_bridge.h"

namespace {

std::u16string Units(const FString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(*text), static_cast<std::size_t>(text.Len()));
}

[[noreturn]] void NotPlayed(const char* what) {
  standin_bridge::Refuse(std::string(what) + " is not played by this double");
}

class Hooks : public AsaApi::IHooks {
 public:
  bool DisableHook(const std::string& func_name, LPVOID detour) override {
    return standin_bridge::RemoveDetour(func_name, detour);
  }

 private:
  bool SetHookInternal(const std::string& func_name, LPVOID detour, LPVOID* original) override {
    return standin_bridge::InstallDetour(func_name, detour, original);
  }
};

class Commands : public AsaApi::ICommands {
 public:
  void AddChatCommand(const FString& /*command*/,
                      const std::function<void(AShooterPlayerController*, FString*, int, int)>& /*callback*/) override {
    NotPlayed("ICommands::AddChatCommand");
  }
  void AddConsoleCommand(const FString& command,
                         const std::function<void(APlayerController*, FString*, bool)>& callback) override {
    standin_bridge::AddConsoleCommand(Units(command), [callback](void* player, void* text, bool flag) {
      callback(static_cast<APlayerController*>(player), static_cast<FString*>(text), flag);
    });
  }
  void AddRconCommand(const FString& command,
                      const std::function<void(RCONClientConnection*, RCONPacket*, UWorld*)>& callback) override {
    standin_bridge::AddRconCommand(
        Units(command), [callback](void* connection, int32_t length, int32_t id, int32_t type, void* world) {
          RCONPacket packet{};
          packet.Length = length;
          packet.Id = id;
          packet.Type = type;
          callback(static_cast<RCONClientConnection*>(connection), &packet, static_cast<UWorld*>(world));
        });
  }
  void AddOnTickCallback(const FString& /*id*/, const std::function<void(float)>& /*callback*/) override {
    NotPlayed("ICommands::AddOnTickCallback");
  }
  void AddOnTimerCallback(const FString& /*id*/, const std::function<void()>& /*callback*/) override {
    NotPlayed("ICommands::AddOnTimerCallback");
  }
  void AddOnChatMessageCallback(
      const FString& /*id*/,
      const std::function<bool(AShooterPlayerController*, FString*, int, int, bool, bool)>& /*callback*/) override {
    NotPlayed("ICommands::AddOnChatMessageCallback");
  }
  bool RemoveChatCommand(const FString& /*command*/) override { NotPlayed("ICommands::RemoveChatCommand"); }
  bool RemoveConsoleCommand(const FString& command) override {
    return standin_bridge::RemoveConsoleCommand(Units(command));
  }
  bool RemoveRconCommand(const FString& command) override { return standin_bridge::RemoveRconCommand(Units(command)); }
  bool RemoveOnTickCallback(const FString& /*id*/) override { NotPlayed("ICommands::RemoveOnTickCallback"); }
  bool RemoveOnTimerCallback(const FString& /*id*/) override { NotPlayed("ICommands::RemoveOnTimerCallback"); }
  bool RemoveOnChatMessageCallback(const FString& /*id*/) override {
    NotPlayed("ICommands::RemoveOnChatMessageCallback");
  }
};

// The stand-in's messenger behind the SDK's manager, final: the SDK's manager has no virtual destructor, and the
// shared_ptr that holds it destroys it as made. SendServerMessage returns at once for a null player in the
// SDK's own inline code, before this.
class Messaging final : public MessagingManager {
 public:
  explicit Messaging(std::shared_ptr<standin_bridge::Messenger> messenger) : messenger_(std::move(messenger)) {}

 protected:
  void SendServerMessage_Impl(AShooterPlayerController* player, FLinearColor color, const FString& text) override {
    const float rgba[4] = {color.R, color.G, color.B, color.A};
    messenger_->Send(player, rgba, Units(text));
  }

 private:
  std::shared_ptr<standin_bridge::Messenger> messenger_;
};

class ApiUtils : public AsaApi::IApiUtils {
 public:
  UWorld* GetWorld() const override { NotPlayed("IApiUtils::GetWorld"); }
  AShooterGameMode* GetShooterGameMode() const override { NotPlayed("IApiUtils::GetShooterGameMode"); }
  AsaApi::ServerStatus GetStatus() const override { NotPlayed("IApiUtils::GetStatus"); }
  UShooterCheatManager* GetCheatManager() const override { NotPlayed("IApiUtils::GetCheatManager"); }

 private:
  AShooterPlayerController* FindPlayerFromEOSID_Internal(const FString& /*eos_id*/) const override {
    NotPlayed("IApiUtils::FindPlayerFromEOSID");
  }
  std::shared_ptr<MessagingManager> GetMessagingManagerInternal(const FString& for_plugin) const override {
    std::shared_ptr<standin_bridge::Messenger> messenger = standin_bridge::MessengerFor(Units(for_plugin));
    if (messenger == nullptr) {
      return nullptr;
    }
    return std::make_shared<Messaging>(std::move(messenger));
  }
  void SetMessagingManagerInternal(const FString& /*for_plugin*/,
                                   std::shared_ptr<MessagingManager> /*manager*/) override {
    NotPlayed("IApiUtils::SetMessagingManager");
  }
};

// One of the host's sinks, in the SDK's spdlog: each line reaches the stand-in's sink as the plugin's logger
// formatted it, and as its logger, level and text for a sink that formats lines itself.
class BridgeSink : public spdlog::sinks::sink {
 public:
  explicit BridgeSink(std::shared_ptr<void> sink) : sink_(std::move(sink)) {}
  void log(const spdlog::details::log_msg& msg) override {
    standin_bridge::Log(sink_, msg.logger_name != nullptr ? *msg.logger_name : std::string(),
                        static_cast<int>(msg.level), std::string(msg.raw.data(), msg.raw.size()),
                        std::string(msg.formatted.data(), msg.formatted.size()));
  }
  void flush() override { standin_bridge::Flush(sink_); }

 private:
  std::shared_ptr<void> sink_;
};

}  // namespace

AsaApi::IHooks& AsaApi::GetHooks() {
  standin_bridge::GetHooks();
  static Hooks hooks;
  return hooks;
}

AsaApi::ICommands& AsaApi::GetCommands() {
  standin_bridge::GetCommands();
  static Commands commands;
  return commands;
}

AsaApi::IApiUtils& AsaApi::GetApiUtils() {
  standin_bridge::GetApiUtils();
  static ApiUtils api_utils;
  return api_utils;
}

// The host's sinks as they are at each call, as the stand-in holds them.
std::vector<spdlog::sink_ptr>& GetLogSinks() {
  static std::vector<spdlog::sink_ptr> sinks;
  sinks.clear();
  for (std::shared_ptr<void>& sink : standin_bridge::LogSinks()) {
    sinks.push_back(std::make_shared<BridgeSink>(std::move(sink)));
  }
  return sinks;
}

std::string AsaApi::Tools::GetCurrentDir() { return standin_bridge::CurrentDir(); }
