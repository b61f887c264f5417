// The command service over the SDK's Add/Remove functions; the handlers see the host's strings and packets as
// ours.
#include "sdk_strings.h"

namespace qc = qorvelle_contract;
using qorvelle_live::Ours;
using qorvelle_live::SdkView;

namespace {

class Commands : public qc::AsaApi::ICommands {
 public:
  // The host's service as the plugin's call of GetCommands() found it.
  ::AsaApi::ICommands* sdk_ = nullptr;

  void RegisterConsoleCommand(const qc::FString& name, const qc::AsaApi::ConsoleCommandHandler& handler) override {
    sdk_->AddConsoleCommand(*SdkView(name), [handler](APlayerController* player, ::FString* text, bool flag) {
      handler(reinterpret_cast<qc::APlayerController*>(player), Ours(text), flag);
    });
  }
  void RegisterRconCommand(const qc::FString& name, const qc::AsaApi::RconCommandHandler& handler) override {
    sdk_->AddRconCommand(
        *SdkView(name), [handler](RCONClientConnection* connection, ::RCONPacket* packet, UWorld* world) {
          qc::RCONPacket head{packet->Length, packet->Id, packet->Type};
          handler(reinterpret_cast<qc::RCONClientConnection*>(connection), &head, reinterpret_cast<qc::UWorld*>(world));
        });
  }
  bool UnregisterConsoleCommand(const qc::FString& name) override { return sdk_->RemoveConsoleCommand(*SdkView(name)); }
  bool UnregisterRconCommand(const qc::FString& name) override { return sdk_->RemoveRconCommand(*SdkView(name)); }
};

}  // namespace

// The host's own getter at each of the plugin's calls, as the plugin calls ours; a wrapper per thread, so that
// no two threads share the pointer it holds.
qc::AsaApi::ICommands& qc::AsaApi::GetCommands() {
  thread_local Commands service;
  service.sdk_ = &::AsaApi::GetCommands();
  return service;
}
