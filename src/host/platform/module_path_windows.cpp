// The plugin's own module path on Windows, from the module that holds one of its functions.
#include <windows.h>

#include "host/platform/module_path.h"

namespace {
void AddressInsideThisModule() {}
}  // namespace

FString GetOwnModulePath() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&AddressInsideThisModule), &module);
  wchar_t path[260] = {};
  GetModuleFileNameW(module, path, 260);
  return FString(reinterpret_cast<const char16_t*>(path));
}
