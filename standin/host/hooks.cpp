// The host's detour service as the host runs it: every install writes the raw address first and attaches again, a
// refused attach nulls the call-through, and removing a detour nulls it too.
#include <cstring>

#include "game_names.h"
#include "host_lines.h"
#include "state.h"

namespace standin::detail {

namespace {

void* AddressOf(AddItemFn fn) {
  void* address;
  std::memcpy(&address, &fn, sizeof(address));
  return address;
}

struct Hooks : AsaApi::IHooks {
  bool RemoveDetour(const std::string& signature, void* detour) override {
    Record("RemoveDetour", signature);
    FunctionNamed(signature.c_str());
    State& state = TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    for (auto at = state.attachments.begin(); at != state.attachments.end(); ++at) {
      if (at->detour == detour) {
        *at->original = nullptr;
        state.attachments.erase(at);
        return true;
      }
    }
    return false;
  }
  // The call-through is the raw address until the attach gives the trampoline; a second attach while one is in
  // place keeps the raw address, which leads into the newest detour: a chain that calls itself.
  bool InstallDetour(const std::string& signature, void* detour, void** original) override {
    Record("InstallDetour", signature);
    State& state = TheState();
    std::string module;
    {
      const std::lock_guard<std::mutex> lock(state.mutex);
      module = state.calling_module;
    }
    if (!FunctionKnown(signature.c_str()) && state.hooks_do_not_throw) {
      HostLine(spdlog::level::err, hostkit::HookNameMissingLine(module, signature));
      return false;
    }
    if (signature != names::kAddItem) {
      FunctionNamed(signature.c_str());
      Refuse("no detour can be installed on \"" + signature + "\"");
    }
    *original = FunctionNamed(signature.c_str());
    if (FaultOn(Fault::InstallFails)) {
      HostLine(spdlog::level::err, hostkit::HookFailedLine(module, signature));
      *original = nullptr;
      return false;
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.attachments.empty()) {
      *original = AddressOf(&GameAddItem);
    }
    state.attachments.push_back(State::Attachment{detour, original, module});
    return true;
  }
};

}  // namespace

}  // namespace standin::detail

AsaApi::IHooks& AsaApi::GetHooks() {
  standin::detail::Record("GetHooks");
  static standin::detail::Hooks hooks;
  return hooks;
}

namespace standin {

bool DetourInstalled() {
  const std::lock_guard<std::mutex> lock(detail::TheState().mutex);
  return !detail::TheState().attachments.empty();
}

}  // namespace standin
