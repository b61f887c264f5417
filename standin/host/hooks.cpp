// The host's detour service: one detour on AddItem, installed over the game's own function.
#include "game_names.h"
#include "state.h"

namespace standin::detail {

namespace {

struct Hooks : AsaApi::IHooks {
  bool RemoveDetour(const std::string& signature, void* detour) override {
    Record("RemoveDetour", signature);
    FunctionNamed(signature.c_str());
    State& state = TheState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.installed_detour != detour) {
      return false;
    }
    state.installed_detour = nullptr;
    return true;
  }
  // Installing another detour replaces the one in place; the call-through always
  // leads to the game's own function. Installing the one in place again leaves
  // it, call-through included, as it is: the game may be calling through it. A
  // failed install writes nothing and detours nothing.
  bool InstallDetour(const std::string& signature, void* detour, void** original) override {
    Record("InstallDetour", signature);
    if (signature != names::kAddItem) {
      Refuse("no detour can be installed on \"" + signature + "\"");
    }
    State& state = TheState();
    if (FaultOn(Fault::InstallFails)) {
      return false;
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (state.installed_detour == detour) {
      return !FaultOn(Fault::RepeatedInstallFails);
    }
    *original = FunctionNamed(signature.c_str());
    state.installed_detour = detour;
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
  return detail::TheState().installed_detour != nullptr;
}

}  // namespace standin
