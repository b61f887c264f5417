// The settings file on Linux: open(2) without blocking, fstat(2) on the descriptor, pread(2) twice.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/config_file.h"

namespace {

constexpr int kAttempts = 5;

bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Up to `size` bytes at `offset`; -1 with errno set on a read error.
ssize_t ReadAt(int fd, char* into, std::size_t size, off_t offset) {
  for (;;) {
    const ssize_t n = pread(fd, into, size, offset);
    if (n >= 0 || errno != EINTR) {
      return n;
    }
  }
}

// The whole file from offset 0, into a string of the size fstat gave (grown if
// the file grew); false with errno set on a read error.
bool ReadAll(int fd, off_t size_hint, std::string& bytes) {
  bytes.resize(static_cast<std::size_t>(size_hint) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      bytes.resize(bytes.size() * 2);
    }
    const ssize_t n = ReadAt(fd, &bytes[have], bytes.size() - have, static_cast<off_t>(have));
    if (n < 0) {
      return false;
    }
    if (n == 0) {
      bytes.resize(have);
      return true;
    }
    have += static_cast<std::size_t>(n);
  }
}

// A second read from offset 0 that must give exactly `bytes`, compared a block at a time.
bool ReadsTheSame(int fd, const std::string& bytes, bool& same) {
  char block[65536];
  for (std::size_t at = 0;;) {
    const ssize_t n = ReadAt(fd, block, sizeof block, static_cast<off_t>(at));
    if (n < 0) {
      return false;
    }
    const auto got = static_cast<std::size_t>(n);
    if (got == 0 || at + got > bytes.size() || std::memcmp(block, bytes.data() + at, got) != 0) {
      same = got == 0 && at == bytes.size();
      return true;
    }
    at += got;
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ConfigFileRead ReadConfigFileAt(const std::filesystem::path& path) {
  {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR) {
        return {};
      }
      return ConfigFileRead::Unreadable(std::strerror(errno));
    }
    const Descriptor file(fd);
    struct stat before {};
    if (fstat(fd, &before) != 0) {
      return ConfigFileRead::Unreadable(std::strerror(errno));
    }
    if (S_ISDIR(before.st_mode)) {
      return ConfigFileRead::Unreadable("it is a folder, not a file");
    }
    if (!S_ISREG(before.st_mode)) {
      return ConfigFileRead::Unreadable("it is not a regular file");
    }
    ConfigFileRead read;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      struct stat after {};
      bool same = false;
      if (!ReadAll(fd, before.st_size, read.bytes) || !ReadsTheSame(fd, read.bytes, same) || fstat(fd, &after) != 0) {
        return ConfigFileRead::Unreadable(std::strerror(errno));
      }
      // A file of the kernel's (/proc) tells size 0 and still has bytes: two equal reads are what count there.
      const bool sized = static_cast<off_t>(read.bytes.size()) == after.st_size || after.st_size == 0;
      if (Same(before, after) && same && sized) {
        read.outcome = ConfigFileRead::Outcome::Read;
        return read;
      }
      before = after;
    }
    return ConfigFileRead::Unreadable("it kept changing while it was read");
  }
}
