// Loading the plugin library the way the platform's own host loads one.
#pragma once

#include <string>

struct PluginEntryPoints {
  void (*init)() = nullptr;
  void (*unload)() = nullptr;
  void* library = nullptr;  // the platform's handle, for FreePluginLibrary
};

// Loads the library at `file` (absolute) with the platform's own loader and finds
// both entry points by name; on failure, says why in `error`. The library stays
// loaded until FreePluginLibrary.
bool LoadPluginLibrary(const std::string& file, PluginEntryPoints& entry_points, std::string& error);
// Gives the library back to the platform's loader, as the host does after a plugin's unload.
void FreePluginLibrary(PluginEntryPoints& entry_points);
