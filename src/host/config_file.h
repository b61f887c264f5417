// Reading the settings file from one handle: what was opened is what is read, and only while it holds still.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

struct ConfigFileRead {
  enum class Outcome {
    Missing,     // no reading of the host's text names anything there
    Unreadable,  // something is there but gives no file's bytes
    Read,
  };
  Outcome outcome = Outcome::Missing;
  std::string problem;  // Unreadable: why, in a few words ("Permission denied", "it is a folder")
  std::string bytes;    // Read: the whole file

  static ConfigFileRead Unreadable(std::string why) {
    ConfigFileRead read;
    read.outcome = Outcome::Unreadable;
    read.problem = std::move(why);
    return read;
  }
};

// Opens `file` without blocking (a FIFO or a
// device is never waited on), checks that what was opened is a regular file,
// and reads it from that handle twice: the two reads and the file's size, times
// and identity around them must agree, else it is read again, a few times at
// most, before it counts as unreadable. Missing only when no such file is there
// (nor a folder on its way). Throws only what allocation throws.
ConfigFileRead ReadConfigFileAt(const std::filesystem::path& file);

// The first of the host's narrow text's readings that names something there.
ConfigFileRead ReadConfigFile(const std::string& host_text);
