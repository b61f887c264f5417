// The reload command Qorvelle.Reload, on the game console and over RCON.
#pragma once

#include <string>

#include "host/contract/host_api.h"
#include "log/plugin_log.h"

// The command's name, and its answer when the file loaded (on failure it answers with the loader's error text).
inline std::string ReloadCommandName() { return std::string(kPluginName) + ".Reload"; }
inline constexpr char kReloadedReply[] = "Config Reloaded.";

// True adds both forms of the command, console first; false removes both.
void SetReloadCommands(bool add);

// Reloads the settings and answers the issuing player in colour; the text and the
// flag are the host's and unused.
void ReloadSettingsConsole(APlayerController* player, FString* command, bool flag);

// Reloads the settings and answers the request with its own id.
void ReloadSettingsRcon(RCONClientConnection* connection, RCONPacket* packet, UWorld* world);
