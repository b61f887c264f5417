// The reload command's two forms: each runs the loader and sends exactly one reply.
#include "settings/reload_commands.h"

#include <exception>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "grinding/add_item_detour.h"
#include "host/platform/module_path.h"
#include "log/plugin_log.h"
#include "settings/settings_loader.h"

namespace {

constexpr MessageColor kGreen{0.0F, 1.0F, 0.0F, 1.0F};
constexpr MessageColor kRed{1.0F, 0.0F, 0.0F, 1.0F};

// The reply is formatted by the caller from a literal pattern, which old and new fmt take alike.
void SendConsoleReply(APlayerController* player, const MessageColor& color, const std::string& reply) {
  std::shared_ptr<AsaApi::PluginMessenger> messenger;
  {
    const FString module_path = GetOwnModulePath();
    messenger = AsaApi::GetApiUtils().GetPluginMessenger(module_path);
  }
  // Without a messenger the reply cannot be shown; the reload itself has happened.
  if (player == nullptr || messenger == nullptr) {
    return;
  }
  const FString text(reply.c_str());
  messenger->SendColoredMessage(player, color, text);
}

// After a start that failed or could not hook AddItem, a good reload still judges nothing.
void WarnWhileNotJudging() {
  if (!add_item_detour_in_place) {
    PluginLog()->warn("{}", DetourLineText(DetourLine::NotInstalled).c_str());
  }
}

}  // namespace

void SetReloadCommands(bool add) {
  const FString name(ReloadCommandName().c_str());
  if (add) {
    AsaApi::GetCommands().RegisterConsoleCommand(name, AsaApi::ConsoleCommandHandler(&ReloadSettingsConsole));
    AsaApi::GetCommands().RegisterRconCommand(name, AsaApi::RconCommandHandler(&ReloadSettingsRcon));
  } else {
    AsaApi::GetCommands().UnregisterConsoleCommand(name);
    AsaApi::GetCommands().UnregisterRconCommand(name);
  }
}

void ReloadSettingsConsole(APlayerController* player, FString* /*command*/, bool /*flag*/) {
  try {
    LoadSettings();
  } catch (const std::exception& error) {
    SendConsoleReply(player, kRed, fmt::format("Failed to reload config. ERROR: {}", error.what()));
    return;
  }
  WarnWhileNotJudging();
  SendConsoleReply(player, kGreen, fmt::format(kReloadedReply));
}

void ReloadSettingsRcon(RCONClientConnection* connection, RCONPacket* packet, UWorld* /*world*/) {
  FString reply;
  try {
    LoadSettings();
    WarnWhileNotJudging();
    reply = FString(kReloadedReply);
  } catch (const std::exception& error) {
    reply = FString(error.what());
  }
  GetGameFunction<RconSendMessageFn>(kRconSendMessageName)(connection, packet->id, 0, reply);
}
