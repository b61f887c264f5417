// The order and age of a folder's host log files, from their names.
#include "log/log_files.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <tuple>

#include "utf8_path.h"

std::string LogStartOf(const std::string& name) {
  const std::size_t log = name.size() >= 4 ? name.size() - 4 : 0;
  if (name.compare(log, std::string::npos, ".log") != 0) {
    return name;
  }
  std::size_t dot = log;
  while (dot > 0 && name[dot - 1] >= '0' && name[dot - 1] <= '9') {
    --dot;
  }
  return dot < log && dot > 0 && name[dot - 1] == '.' ? name.substr(0, dot - 1) + ".log" : name;
}

namespace {

// Where a start's log stands among the others: ArkApi_<process id>_<YYYY-MM-DD_hh-mm>.log is ordered by the time in
// its name, then the process id (Windows process ids do not grow, so they say nothing of order); a name of another
// form comes first, by name.
struct StartKey {
  std::string time;
  unsigned long long process = 0;
  std::string base;
  bool operator<(const StartKey& other) const {
    return std::tie(time, process, base) < std::tie(other.time, other.process, other.base);
  }
};

StartKey KeyOf(const std::string& base) {
  constexpr std::string_view kPrefix = "ArkApi_";
  const std::size_t underscore = base.find('_', kPrefix.size());
  const std::string_view id = std::string_view(base).substr(kPrefix.size(), underscore - kPrefix.size());
  if (underscore == std::string::npos || id.empty() || id.size() > 18 ||
      id.find_first_not_of("0123456789") != std::string_view::npos) {
    return {"", 0, base};
  }
  return {base.substr(underscore + 1), std::stoull(std::string(id)), base};
}

// Minutes since 1970 of a name's "YYYY-MM-DD_hh-mm"; none for another form.
std::optional<long long> MinutesOf(const std::string& time) {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  unsigned hour = 0;
  unsigned minute = 0;
  char tail = 0;
  if (std::sscanf(time.c_str(), "%4d-%2u-%2u_%2u-%2u%c", &year, &month, &day, &hour, &minute, &tail) != 5 ||
      month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  // Days from the civil date (Howard Hinnant's algorithm).
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const long long days = era * 146097 + static_cast<long long>(day_of_era) - 719468;
  return (days * 24 + hour) * 60 + minute;
}

// The start a host log file belongs to, without its part and ".log".
std::string StartBase(const std::string& name) {
  std::string base = LogStartOf(name);
  return base.size() > 4 ? base.substr(0, base.size() - 4) : base;
}

}  // namespace

bool OnlyRecentStarts(const std::vector<std::filesystem::path>& files) {
  std::vector<long long> starts;
  for (const std::filesystem::path& file : files) {
    const std::optional<long long> minutes = MinutesOf(KeyOf(StartBase(Utf8(file.filename()))).time);
    if (!minutes) {
      return false;
    }
    starts.push_back(*minutes);
  }
  constexpr long long kDay = 24LL * 60;
  return !starts.empty() &&
         *std::max_element(starts.begin(), starts.end()) - *std::min_element(starts.begin(), starts.end()) < kDay;
}

std::vector<std::filesystem::path> LogFilesIn(const std::filesystem::path& folder) {
  std::map<StartKey, std::map<int, std::filesystem::path>> starts;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = Utf8(entry.path().filename());
    if (name.rfind("ArkApi_", 0) != 0 || name.size() < 11 || name.compare(name.size() - 4, 4, ".log") != 0) {
      continue;
    }
    std::string base = name.substr(0, name.size() - 4);
    int part = 0;
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot + 1 < base.size() && base.size() - dot <= 3 &&
        base.find_first_not_of("0123456789", dot + 1) == std::string::npos) {
      part = std::stoi(base.substr(dot + 1));
      base.erase(dot);
    }
    starts[KeyOf(base)][-part] = entry.path();
  }
  std::vector<std::filesystem::path> files;
  for (const auto& [start, parts] : starts) {
    for (const auto& [order, path] : parts) {
      files.push_back(path);
    }
  }
  return files;
}
