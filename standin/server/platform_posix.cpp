// qorvelle-host's platform needs on Linux: dlopen and /proc/self/exe.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform.h"

// Loads the plugin through dlopen, and tells where the program lives and whether its output is a
// terminal. The entry points are to be used only after a true result, since a failed lookup may
// leave one of them set.
bool LoadPluginLibrary(const std::string& file, PluginEntryPoints& entry_points, std::string& error) {
  // RTLD_NOW makes an unresolved function fail here, with a reason, instead of at its first call.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error = dlerror();
    return false;
  }
  entry_points.init = reinterpret_cast<void (*)()>(dlsym(library, "Plugin_Init"));
  entry_points.unload = reinterpret_cast<void (*)()>(dlsym(library, "Plugin_Unload"));
  if (entry_points.init == nullptr || entry_points.unload == nullptr) {
    error = file + " does not export Plugin_Init and Plugin_Unload";
    return false;
  }
  return true;
}

std::string ExecutableDir() {
  std::error_code ignored;
  // If the link cannot be read, the path is empty and so is the result.
  return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path().u8string();
}

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

// Linux hands over the bytes as they are.
std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }
