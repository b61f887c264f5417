// A program's platform on Linux: /proc/self/exe, isatty, arguments as their bytes.
#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <thread>

#include "program.h"
#include "utf8_path.h"

std::string ExecutableDir() {
  std::error_code ignored;
  return Utf8(std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path());
}

bool StdoutIsTerminal() { return isatty(STDOUT_FILENO) != 0; }

void StdoutAsBytes() {}

long ProcessId() { return static_cast<long>(getpid()); }

// Linux hands over the bytes as they are.
std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

unsigned WorkerThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;  // 0: the platform cannot tell
}
