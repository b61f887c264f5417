// The settings file: each reading of the host's text in turn, and the parse over blocks read while the file holds
// still.
#include "host/platform/config_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/platform/config_file_reader.h"
#include "host/platform/narrow_path.h"

namespace {

constexpr std::size_t kBlock = 65536;
constexpr std::uint64_t kMostReserved = std::uint64_t{16} << 20;

ConfigBlockFilter block_filter = nullptr;

// The parse's stream: each block read at the next offset when the parse needs
// more, kept at the end of `bytes`, which the stream reads from in place.
class BlockStream : public std::streambuf {
 public:
  BlockStream(const ReadBlockAt& read_at, int attempt, std::string& bytes, std::uint64_t size_hint)
      : read_at_(read_at), attempt_(attempt), bytes_(bytes) {
    bytes_.clear();
    // Room for the whole of a file of ordinary size; a huge one grows only as far as it is parsed.
    bytes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size_hint, kMostReserved)) + kBlock);
  }

  bool failed() const { return failed_; }
  bool ended() const { return ended_; }
  // How many bytes the parse has taken.
  std::size_t taken() const { return static_cast<std::size_t>(gptr() - eback()); }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    const std::size_t have = bytes_.size();
    bytes_.resize(have + kBlock);
    const long long got = read_at_(have, &bytes_[have], kBlock);
    if (got <= 0) {
      failed_ = got < 0;
      ended_ = got == 0;
      bytes_.resize(have);
      setg(bytes_.data(), bytes_.data() + have, bytes_.data() + have);
      return traits_type::eof();
    }
    bytes_.resize(have + static_cast<std::size_t>(got));
    ended_ = static_cast<std::size_t>(got) < kBlock;
    if (block_filter != nullptr) {
      block_filter(attempt_, 0, have, &bytes_[have], static_cast<std::size_t>(got));
    }
    setg(bytes_.data(), bytes_.data() + have, bytes_.data() + bytes_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  const ReadBlockAt& read_at_;
  int attempt_;
  std::string& bytes_;
  bool failed_ = false;
  bool ended_ = false;
};

// Whether reading the first `count` bytes again gives `bytes`, a block at a time.
bool ReadsTheSame(const ReadBlockAt& read_at, int attempt, const std::string& bytes, std::size_t count, bool& failed) {
  char block[kBlock];
  for (std::size_t at = 0; at < count;) {
    const long long got = read_at(at, block, std::min(kBlock, count - at));
    if (got <= 0) {
      failed = got < 0;
      return false;
    }
    const auto n = static_cast<std::size_t>(got);
    if (block_filter != nullptr) {
      block_filter(attempt, 1, at, block, n);
    }
    if (std::memcmp(block, bytes.data() + at, n) != 0) {
      return false;
    }
    at += n;
  }
  return true;
}

}  // namespace

void SetConfigBlockFilter(ConfigBlockFilter filter) { block_filter = filter; }

ConfigFileRead ReadWhileStill(const ReadBlockAt& read_at, const StillTheSame& still, std::uint64_t size_hint,
                              const ConfigParse& parse, const std::function<std::string()>& error_text, int attempts) {
  ConfigFileRead read;
  bool failed = false;
  still(failed);
  if (failed) {
    return ConfigFileRead::Unreadable(error_text());
  }
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::exception_ptr parse_error;
    std::size_t taken = 0;
    bool whole = false;
    {
      BlockStream blocks(read_at, attempt, read.bytes, size_hint);
      std::istream stream(&blocks);
      try {
        parse(stream);
      } catch (...) {
        parse_error = std::current_exception();
      }
      if (blocks.failed()) {
        return ConfigFileRead::Unreadable(error_text());
      }
      taken = blocks.taken();
      whole = blocks.ended();
    }
    const bool same = ReadsTheSame(read_at, attempt, read.bytes, taken, failed);
    const bool held = still(failed);
    if (failed) {
      return ConfigFileRead::Unreadable(error_text());
    }
    if (same && held) {
      read.outcome = ConfigFileRead::Outcome::Read;
      read.parsed = taken;
      read.whole = whole;
      read.parse_error = std::move(parse_error);
      return read;
    }
  }
  return ConfigFileRead::Unreadable("it kept changing while it was read");
}

ConfigFileRead ReadConfigFile(const std::string& host_text, const ConfigParse& parse) {
  for (const std::filesystem::path& reading : NarrowPathReadings(host_text)) {
    ConfigFileRead read = ReadConfigFileAt(reading, parse);
    if (read.outcome != ConfigFileRead::Outcome::Missing) {
      return read;
    }
  }
  return {};
}
