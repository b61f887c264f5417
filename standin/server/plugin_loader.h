// Loading the plugin library the way the platform's own host loads one.
#pragma once

#include <string>

struct PluginEntryPoints {
  void (*init)() = nullptr;
  void (*unload)() = nullptr;
};

// Loads the library at `file` (absolute) with the platform's own loader and finds
// both entry points by name; on failure, says why in `error`. The library stays
// loaded for the rest of the process.
bool LoadPluginLibrary(const std::string& file, PluginEntryPoints& entry_points, std::string& error);
