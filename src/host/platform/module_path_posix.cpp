// The plugin's own module path on Linux, from the dynamic loader, made absolute against the folder at load.
#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "host/platform/module_path.h"

namespace {

void AddressInsideThisModule() {}

// dladdr gives the name the library was opened by, relative when the host used a
// relative one ("./Qorvelle.so"); it meant the folder current at that moment.
std::filesystem::path FolderAtLoad() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::filesystem::path() : folder;
}
const std::filesystem::path folder_at_load = FolderAtLoad();

}  // namespace

FString GetOwnModulePath() {
  Dl_info info{};
  void* address = reinterpret_cast<void*>(&AddressInsideThisModule);
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
    return FString("");
  }
  const std::filesystem::path name(info.dli_fname);
  if (!name.is_absolute() && folder_at_load.empty()) {
    return FString(info.dli_fname);
  }
  // The host names plugins by this text: one file, one text ("bin/./x" and "bin/x" are the same plugin).
  return FString((name.is_absolute() ? name : folder_at_load / name).lexically_normal().c_str());
}
