// The host's pattern of a line, and the order of a folder's log files.
#include "log_reader.h"

#include <map>

#include "utf8_path.h"

// The views in the result point into `text`. In "01/02/24 10:30 [api][info] hi" the stamp is the
// first 14 characters, the logger starts at 16, "][" stands at 19, "] " at 25 and the message
// starts at 27.
std::optional<HostLogLine> ParseLogLine(std::string_view text) {
  const auto digits = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  if (text.size() < 18 || !digits(0) || !digits(1) || text[2] != '/' || !digits(3) || !digits(4) || text[5] != '/' ||
      !digits(6) || !digits(7) || text[8] != ' ' || !digits(9) || !digits(10) || text[11] != ':' || !digits(12) ||
      !digits(13) || text[14] != ' ' || text[15] != '[') {
    return std::nullopt;
  }
  const std::size_t logger_end = text.find("][", 16);
  if (logger_end == std::string_view::npos) {
    return std::nullopt;
  }
  // The first "] " after the level ends the header, so a later one stays in the message.
  const std::size_t level_end = text.find("] ", logger_end + 2);
  if (level_end == std::string_view::npos) {
    return std::nullopt;
  }
  HostLogLine line;
  line.stamp = text.substr(0, 14);
  line.logger = text.substr(16, logger_end - 16);
  line.message = text.substr(level_end + 2);
  return line;
}

std::vector<std::filesystem::path> LogFilesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::map<int, std::filesystem::path>, std::less<>> starts;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = Utf8(entry.path().filename());
    if (name.rfind("ArkApi_", 0) != 0 || name.size() < 11 || name.compare(name.size() - 4, 4, ".log") != 0) {
      continue;
    }
    std::string base = name.substr(0, name.size() - 4);
    int part = 0;
    const std::size_t dot = base.rfind('.');
    // Only an all-digit ending is a part number; any other stays in the base name.
    if (dot != std::string::npos && dot + 1 < base.size() &&
        base.find_first_not_of("0123456789", dot + 1) == std::string::npos) {
      part = std::stoi(base.substr(dot + 1));
      base.erase(dot);
    }
    // The negated part makes the map's rising order put higher parts first: .5.log has key -5,
    // .1.log -1 and the plain .log 0, last.
    starts[base][-part] = entry.path();
  }
  std::vector<std::filesystem::path> files;
  for (const auto& [base, parts] : starts) {
    for (const auto& [order, path] : parts) {
      files.push_back(path);
    }
  }
  return files;
}

// Heterogeneous lookup: a path found by the line's own view, with no string made for it.
