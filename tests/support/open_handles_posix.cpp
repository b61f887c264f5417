// The process's open descriptors, as /proc/self/fd lists them.
#include <filesystem>
#include <iterator>

#include "open_handles.h"

std::size_t OpenHandles() {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{}));
}
