// The settings file the host's narrow text names: each of its readings in turn, until one names something.
#include "host/config_file.h"

#include "host/narrow_path.h"

ConfigFileRead ReadConfigFile(const std::string& host_text) {
  for (const std::filesystem::path& reading : NarrowPathReadings(host_text)) {
    ConfigFileRead read = ReadConfigFileAt(reading);
    if (read.outcome != ConfigFileRead::Outcome::Missing) {
      return read;
    }
  }
  return {};
}
