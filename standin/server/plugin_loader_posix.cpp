// Loading the plugin library on Linux: dlopen.
#include <dlfcn.h>

#include "plugin_loader.h"

// Opens a plugin library with dlopen, finds its two entry points and keeps the handle for
// FreePluginLibrary.
bool LoadPluginLibrary(const std::string& file, PluginEntryPoints& entry_points, std::string& error) {
  // RTLD_NOW makes an unresolved symbol fail here, not at a later call; RTLD_LOCAL keeps the
  // plugin's symbols out of libraries loaded afterwards.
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
  entry_points.library = library;
  return true;
}

void FreePluginLibrary(PluginEntryPoints& entry_points) {
  if (entry_points.library != nullptr) {
    dlclose(entry_points.library);
  }
  // Clears the entry points too, which would point into unloaded code.
  entry_points = PluginEntryPoints{};
}
