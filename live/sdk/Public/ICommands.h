// The host's command service: the four of its twelve functions the plugin calls (the chat commands and the
// tick, timer and chat callbacks are left out here).
#pragma once

#include <functional>

#include "API/Base.h"
#include "API/UE/FString.h"

struct RCONPacket {
  int Length;
  int Id;
  int Type;
  FString Body;
};

namespace AsaApi {

class ARK_API ICommands {
 public:
  virtual ~ICommands() = default;
  virtual void AddConsoleCommand(const FString& command,
                                 const std::function<void(APlayerController*, FString*, bool)>& callback) = 0;
  virtual void AddRconCommand(const FString& command,
                              const std::function<void(RCONClientConnection*, RCONPacket*, UWorld*)>& callback) = 0;
  virtual bool RemoveConsoleCommand(const FString& command) = 0;
  virtual bool RemoveRconCommand(const FString& command) = 0;
};

ARK_API ICommands& GetCommands();

}  // namespace AsaApi
