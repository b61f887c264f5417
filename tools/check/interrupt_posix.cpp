// Removing qorvelle-check's scratch files on SIGINT, SIGTERM and SIGHUP, with async-signal-safe calls only.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "scratch_server.h"

namespace {

// Keeps the scratch paths in fixed static storage, so the signal handler can remove them without
// allocating or locking. RemoveOnInterrupt fills the rows and then publishes their count, which is
// all the handler goes by.
constexpr int kMostPaths = 8;
constexpr std::size_t kLongestPath = 4096;
char paths_to_remove[kMostPaths][kLongestPath];
std::atomic<int> path_count{0};

// Paths go in list order, and rmdir takes only an empty directory, so files must be listed before
// their folder.
void RemoveAndEnd(int signal_number) {
  const int count = path_count.load();
  for (int i = 0; i < count; ++i) {
    if (unlink(paths_to_remove[i]) != 0) {
      rmdir(paths_to_remove[i]);
    }
  }
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void RemoveOnInterrupt(const std::vector<std::filesystem::path>& paths) {
  path_count = 0;  // the handler never sees a list being written
  int count = 0;
  for (const std::filesystem::path& path : paths) {
    const std::string& text = path.native();
    // Strictly less leaves room for the NUL: 4095 bytes fill a row.
    if (count < kMostPaths && text.size() < kLongestPath) {
      std::memcpy(paths_to_remove[count], text.c_str(), text.size() + 1);
      ++count;
    }
  }
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = &RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      sigaction(signal_number, &action, nullptr);
    }
    return true;
  }();
  (void)installed;
  path_count = count;
}
