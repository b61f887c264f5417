// qorvelle-host's platform needs on Windows: LoadLibraryW and the executable's own module path.
#include <io.h>
#include <windows.h>

#include <cstdio>

#include <filesystem>

#include "platform.h"

bool LoadPluginLibrary(const std::string& file, PluginEntryPoints& entry_points, std::string& error) {
  const std::wstring path = std::filesystem::u8path(file).wstring();
  HMODULE library = LoadLibraryW(path.c_str());
  if (library == nullptr) {
    error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return false;
  }
  entry_points.init = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "Plugin_Init")));
  entry_points.unload = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "Plugin_Unload")));
  if (entry_points.init == nullptr || entry_points.unload == nullptr) {
    error = file + " does not export Plugin_Init and Plugin_Unload";
    return false;
  }
  return true;
}

std::string ExecutableDir() {
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  return std::filesystem::path(std::wstring(path, length)).parent_path().u8string();
}

bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
