// The plugin's own module path on Linux, from the dynamic loader.
#include <dlfcn.h>

#include "host/module_path.h"

namespace {
void AddressInsideThisModule() {}
}  // namespace

FString GetOwnModulePath() {
  Dl_info info{};
  void* address = reinterpret_cast<void*>(&AddressInsideThisModule);
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
    return FString("");
  }
  return FString(info.dli_fname);
}
