// A folder's host logs in the order the host wrote them, and their age, from their names alone.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "log/log_files.h"
#include "utf8_path.h"

namespace {

// A folder's logs in the order the host wrote them: the time in the name, not the process id that starts it (Windows
// ids do not grow), each start's older parts first; a name without a process id first, a part number too long for one
// taken as a name, and nothing but the host's logs.
TEST(LogFilesInTest, OrderedByTheTimeInTheNameThenEachStartsParts) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qorvelle-log-files-in";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::vector<std::string> written = {"ArkApi_12_2026-12-20_09-00.log",
                                            "ArkApi_1230_2026-12-19_08-00.1.log",
                                            "ArkApi_1230_2026-12-19_08-00.log",
                                            "ArkApi_9101_2026-12-18_08-08.log",
                                            "ArkApi_1230_2026-12-19_08-00.5.log",
                                            "ArkApi_7_2026-12-19_08-00.log",
                                            "ArkApi_old.log",
                                            "ArkApi_1_x.123456789012.log",
                                            "other.log",
                                            "ArkApi_5_2026-12-18_07-00.txt"};
  for (const std::string& name : written) {
    std::ofstream(folder / name) << "\n";
  }
  std::vector<std::string> read;
  for (const std::filesystem::path& file : LogFilesIn(folder)) {
    read.push_back(Utf8(file.filename()));
  }
  EXPECT_EQ(read, (std::vector<std::string>{"ArkApi_old.log", "ArkApi_9101_2026-12-18_08-08.log",
                                            "ArkApi_7_2026-12-19_08-00.log", "ArkApi_1230_2026-12-19_08-00.5.log",
                                            "ArkApi_1230_2026-12-19_08-00.1.log", "ArkApi_1230_2026-12-19_08-00.log",
                                            "ArkApi_12_2026-12-20_09-00.log", "ArkApi_1_x.123456789012.log"}));
  std::filesystem::remove_all(folder);
}

// Starts within a day of the newest are what the host's deletion of older logs leaves; a part is its start's.
TEST(LogFilesInTest, OnlyRecentStartsAreThoseWithinADayOfTheNewest) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    bool recent;
  };
  const Case cases[] = {
      {"OneStart", {"ArkApi_1_2026-12-19_08-00.log"}, true},
      {"PartsOfOne", {"ArkApi_1_2026-12-19_08-00.2.log", "ArkApi_1_2026-12-19_08-00.log"}, true},
      {"AcrossMidnight", {"ArkApi_1_2026-12-19_08-01.log", "ArkApi_2_2026-12-20_08-00.log"}, true},
      {"ADayApart", {"ArkApi_1_2026-12-19_08-00.log", "ArkApi_2_2026-12-20_08-00.log"}, false},
      {"AcrossTheYear", {"ArkApi_1_2026-12-31_23-00.log", "ArkApi_2_2027-01-01_01-00.log"}, true},
      {"AcrossAMonth", {"ArkApi_1_2026-11-30_23-00.log", "ArkApi_2_2026-12-01_22-00.log"}, true},
      {"ANameWithoutATime", {"ArkApi_1_2026-12-19_08-00.log", "ArkApi_old.log"}, false},
      {"None", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::filesystem::path> files(c.files.begin(), c.files.end());
    EXPECT_EQ(OnlyRecentStarts(files), c.recent);
  }
}

}  // namespace
