// What a run killed before its rename left beside a file: its new file, removed by a later run once it is old.
#include <chrono>
#include <string>
#include <system_error>

#include "file_replace.h"
#include "file_replace_names.h"

std::size_t RemoveLeftoversOf(const std::filesystem::path& target) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const std::string prefix = target.filename().string() + ".qorvelle-";
  const auto limit = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code error;
  std::size_t removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    if (name.rfind(prefix, 0) == 0 && IsOwnNewFileEnd(name.substr(prefix.size())) && entry.is_regular_file(ignored) &&
        entry.last_write_time(ignored) < limit && std::filesystem::remove(entry.path(), ignored)) {
      ++removed;
    }
  }
  return removed;
}
