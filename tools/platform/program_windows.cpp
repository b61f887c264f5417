// A program's platform on Windows: its own module path, the console, the wide command line.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include <cstdio>
#include <filesystem>
#include <thread>

#include "program.h"
#include "utf8_path.h"

std::string ExecutableDir() {
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  return Utf8(std::filesystem::path(std::wstring(path, length)).parent_path());
}

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

// Text mode writes every LF as CR LF: a CRLF file would come out CR CR LF, an LF file as CRLF.
void StdoutAsBytes() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

// The narrow argv is in the ANSI code page; the wide command line holds every letter.
std::vector<std::string> Utf8Arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(Utf8(std::filesystem::path(wide[i])));
  }
  LocalFree(wide);
  return out;
}

// The cores this process may run on (an affinity mask), not the machine's: threads past them only take turns.
unsigned WorkerThreads() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
    unsigned count = 0;
    for (; process != 0; process &= process - 1) {
      ++count;
    }
    return count;
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;  // 0: the platform cannot tell
}
