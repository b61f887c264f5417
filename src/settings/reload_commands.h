// The reload command Qorvelle.Reload, on the game console and over RCON.
#pragma once

#include "host/contract/host_api.h"

// True adds both forms of the command, console first; false removes both.
void SetReloadCommands(bool add);

// Reloads the settings and answers the issuing player in colour; the text and the
// flag are the host's and unused.
void ReloadSettingsConsole(APlayerController* player, FString* command, bool flag);

// Reloads the settings and answers the request with its own id.
void ReloadSettingsRcon(RCONClientConnection* connection, RCONPacket* packet, UWorld* world);
