// A program's platform on Linux: /proc/self/exe, isatty, arguments as their bytes.
#include <sched.h>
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

// The cores this process may run on (taskset, a cpuset), not the machine's: threads past them only take turns.
unsigned WorkerThreads() {
  cpu_set_t mask;
  if (sched_getaffinity(0, sizeof mask, &mask) == 0 && CPU_COUNT(&mask) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&mask));
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;  // 0: the platform cannot tell
}
