// What qorvelle-host needs from the platform: the loader, its own folder, and a byte-exact standard output.
#pragma once

#include <string>
#include <vector>

struct PluginEntryPoints {
  void (*init)() = nullptr;
  void (*unload)() = nullptr;
};

// Loads the library at `file` (absolute) with the platform's own loader and finds
// both entry points by name; on failure, says why in `error`. The library stays
// loaded for the rest of the process.
bool LoadPluginLibrary(const std::string& file, PluginEntryPoints& entry_points, std::string& error);

// The folder holding this program, in UTF-8.
std::string ExecutableDir();

// Whether standard output is a terminal, for colour.
bool StdoutIsTerminal();

// The program's arguments in UTF-8, whatever the platform's own narrow form is.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
