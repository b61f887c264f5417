// The utilities over the SDK's: its messaging manager (which finds this plugin's file itself, so ours is not
// needed), its inline blueprint path, the host's log sinks and its folder.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdk_strings.h"

namespace qc = qorvelle_contract;
using qorvelle_live::Adopted;

namespace {

class Messenger : public qc::AsaApi::PluginMessenger {
 public:
  explicit Messenger(std::shared_ptr<::MessagingManager> manager) : manager_(std::move(manager)) {}
  // The SDK formats its pattern with fmt: our text goes in as the argument of "{}", so a brace in it (a parse
  // error's "expected '}'") is shown, not taken as a format.
  void SendColoredMessage(qc::APlayerController* player, const qc::MessageColor& color,
                          const qc::FString& message) override {
    const wchar_t* text = message.count > 0 ? reinterpret_cast<const wchar_t*>(message.data) : L"";
    manager_->SendServerMessage(reinterpret_cast<AShooterPlayerController*>(player),
                                FLinearColor{color.r, color.g, color.b, color.a}, L"{}", text);
  }

 private:
  std::shared_ptr<::MessagingManager> manager_;
};

class ApiUtils : public qc::AsaApi::IApiUtils {
 public:
  // The host's service as the plugin's call of GetApiUtils() found it.
  ::AsaApi::IApiUtils* sdk_ = nullptr;

  std::shared_ptr<qc::AsaApi::PluginMessenger> GetPluginMessenger(const qc::FString& /*module_path*/) override {
    std::shared_ptr<::MessagingManager> manager = sdk_->GetMessagingManager();
    if (manager == nullptr) {
      return nullptr;
    }
    return std::make_shared<Messenger>(std::move(manager));
  }
};

}  // namespace

// The host's own getter at each of the plugin's calls, as the plugin calls ours; a wrapper per thread, so that
// no two threads share the pointer it holds.
qc::AsaApi::IApiUtils& qc::AsaApi::GetApiUtils() {
  thread_local ApiUtils service;
  service.sdk_ = &::AsaApi::GetApiUtils();
  return service;
}

qc::FString qc::AsaApi::IApiUtils::GetClassBlueprint(qc::UClass* item_class) {
  return Adopted(
      [item_class] { return ::AsaApi::IApiUtils::GetClassBlueprint(reinterpret_cast<::UClass*>(item_class)); });
}

std::vector<spdlog::sink_ptr>& qc::GetLogSinks() { return ::GetLogSinks(); }

std::string qc::AsaApi::Tools::GetCurrentDir() { return ::AsaApi::Tools::GetCurrentDir(); }
