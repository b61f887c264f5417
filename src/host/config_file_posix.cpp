// The settings file on Linux: open(2) without blocking, fstat(2) on the descriptor, pread(2) twice.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/config_file.h"
#include "host/narrow_path.h"

namespace {

constexpr int kAttempts = 5;

bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The whole file from offset 0; false with errno set on a read error.
bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (off_t offset = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (n == 0) {
      return true;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    offset += n;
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

ConfigFileRead ReadConfigFile(const std::string& host_text) {
  for (const std::filesystem::path& reading : NarrowPathReadings(host_text)) {
    const int fd = open(reading.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) {
        continue;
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
    std::string again;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      struct stat after {};
      if (!ReadAll(fd, read.bytes) || !ReadAll(fd, again) || fstat(fd, &after) != 0) {
        return ConfigFileRead::Unreadable(std::strerror(errno));
      }
      if (Same(before, after) && read.bytes == again && static_cast<off_t>(read.bytes.size()) == after.st_size) {
        read.outcome = ConfigFileRead::Outcome::Read;
        return read;
      }
      before = after;
    }
    return ConfigFileRead::Unreadable("it kept changing while it was read");
  }
  return {};
}
