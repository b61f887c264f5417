// Removing qorvelle-check's scratch files when the console is interrupted or closed.
#include <windows.h>

#include <mutex>
#include <string>

#include "scratch_server.h"

namespace {

std::mutex paths_mutex;
std::vector<std::wstring> paths_to_remove;

BOOL WINAPI RemoveAndEnd(DWORD /*event*/) {
  const std::lock_guard<std::mutex> lock(paths_mutex);
  for (const std::wstring& path : paths_to_remove) {
    if (!DeleteFileW(path.c_str())) {
      RemoveDirectoryW(path.c_str());
    }
  }
  return FALSE;  // and then end as the default handler does
}

}  // namespace

void RemoveOnInterrupt(const std::vector<std::filesystem::path>& paths) {
  const std::lock_guard<std::mutex> lock(paths_mutex);
  paths_to_remove.clear();
  for (const std::filesystem::path& path : paths) {
    paths_to_remove.push_back(path.wstring());
  }
  static const bool installed = SetConsoleCtrlHandler(&RemoveAndEnd, TRUE) != 0;
  (void)installed;
}
