// The host's hook service.
#pragma once

#include <string>

#include "API/Base.h"

namespace AsaApi {

// Hooks on one function run in reverse order of installation. With the host's HooksDoNotThrow off, a hook
// that cannot be installed throws instead of returning false.
class ARK_API IHooks {
 public:
  virtual ~IHooks() = default;

  template <typename T>
  bool SetHook(const std::string& func_name, LPVOID detour, T** original) {
    return SetHookInternal(func_name, detour, reinterpret_cast<LPVOID*>(original));
  }
  virtual bool DisableHook(const std::string& func_name, LPVOID detour) = 0;

 private:
  virtual bool SetHookInternal(const std::string& func_name, LPVOID detour, LPVOID* original) = 0;
};

ARK_API IHooks& GetHooks();

}  // namespace AsaApi
