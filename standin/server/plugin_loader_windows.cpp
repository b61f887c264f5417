// Loading the plugin library on Windows: LoadLibraryW.
#include <windows.h>

#include <filesystem>

#include "plugin_loader.h"
#include "utf8_path.h"

// Opens a plugin library with LoadLibraryW, finds its two entry points and keeps the module handle
// for FreePluginLibrary.
bool LoadPluginLibrary(const std::string& file, PluginEntryPoints& entry_points, std::string& error) {
  // The wide path lets a folder name outside the ANSI code page load.
  const std::wstring path = PathFromUtf8(file).wstring();
  HMODULE library = LoadLibraryW(path.c_str());
  if (library == nullptr) {
    error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return false;
  }
  // The step through void* avoids GCC's warning about casts between unlike function types.
  entry_points.init = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "Plugin_Init")));
  entry_points.unload = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "Plugin_Unload")));
  if (entry_points.init == nullptr || entry_points.unload == nullptr) {
    error = file + " does not export Plugin_Init and Plugin_Unload";
    return false;
  }
  entry_points.library = library;
  return true;
}

void FreePluginLibrary(PluginEntryPoints& entry_points) {
  if (entry_points.library != nullptr) {
    FreeLibrary(static_cast<HMODULE>(entry_points.library));
  }
  // With the handle cleared, a second call frees nothing.
  entry_points = PluginEntryPoints{};
}
