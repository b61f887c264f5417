// The hook service over the SDK's SetHook and DisableHook. The host's SetHook returns false or ends the process;
// it never throws.
#include <string>

#include "sdk_strings.h"

namespace qc = qorvelle_contract;

namespace {

class Hooks : public qc::AsaApi::IHooks {
 public:
  // The host's service as the plugin's call of GetHooks() found it.
  ::AsaApi::IHooks* sdk_ = nullptr;

  bool RemoveDetour(const std::string& signature, void* detour) override {
    return sdk_->DisableHook(signature, detour);
  }
  bool InstallDetour(const std::string& signature, void* detour, void** original) override {
    return sdk_->SetHook(signature, detour, original);
  }
};

}  // namespace

// The host's own getter at each of the plugin's calls, as the plugin calls ours; a wrapper per thread, so that
// no two threads share the pointer it holds.
qc::AsaApi::IHooks& qc::AsaApi::GetHooks() {
  thread_local Hooks service;
  service.sdk_ = &::AsaApi::GetHooks();
  return service;
}
