// Reading the settings file from one handle: what was opened is what is parsed, and only while it holds still.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <istream>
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
  // Read: the bytes read from the start: those the parse took, which a second
  // read gave again, and what the last block read held beyond them.
  std::string bytes;
  std::size_t parsed = 0;          // Read: how many of `bytes` the parse took
  bool whole = false;              // Read: `bytes` run to the file's end (a read came back short)
  std::exception_ptr parse_error;  // Read: what the parse threw, its bytes held still

  static ConfigFileRead Unreadable(std::string why) {
    ConfigFileRead read;
    read.outcome = Outcome::Unreadable;
    read.problem = std::move(why);
    return read;
  }
};

// Reads from the stream it is given; may throw.
using ConfigParse = std::function<void(std::istream&)>;

// Opens `path` without blocking (a FIFO or a device is never waited on), checks
// that what was opened is a regular file, and hands `parse` a stream over it
// that reads blocks from that handle as the parse asks for them: a file of
// gigabytes after its first JSON value is read no further. The bytes the parse
// took are then read again and the file's size, times and identity compared;
// when anything differs, all of it is done again, a few times at most, before
// the file counts as unreadable. What no reader can see: a writer that leaves
// a half-written file at rest is read as it lies. Missing only when no such
// file is there (nor a folder on its way). Throws only what allocation throws
// outside the parse.
ConfigFileRead ReadConfigFileAt(const std::filesystem::path& path, const ConfigParse& parse);

// The first of the host's narrow text's readings that names something there.
ConfigFileRead ReadConfigFile(const std::string& host_text, const ConfigParse& parse);

// For tests only: when set, every block is handed to it as it is read (pass 0
// for the parse's read, 1 for the comparing one), and it may change the bytes,
// as a writer would between the reads within one tick of the file's clock.
using ConfigBlockFilter = void (*)(int attempt, int pass, std::uint64_t offset, char* block, std::size_t size);
void SetConfigBlockFilter(ConfigBlockFilter filter);
