// qorvelle-host's platform needs on Windows: LoadLibraryW and the executable's own module path.
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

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

// The narrow argv is in the ANSI code page; the wide command line holds every letter.
std::vector<std::string> Utf8Arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(std::filesystem::path(wide[i]).u8string());
  }
  LocalFree(wide);
  return out;
}
