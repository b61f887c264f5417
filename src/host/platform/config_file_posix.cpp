// The settings file on Linux: open(2) without blocking, fstat(2) on the descriptor, pread(2) as the parse asks.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/platform/config_file.h"
#include "host/platform/config_file_reader.h"

namespace {

// Change time is compared beside modification time because a program can set the latter back after
// writing, while the former still moves.
bool Same(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Sole owner of an open descriptor. A copy would close the same number twice, and by then it might
// belong to another file.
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

ConfigFileRead ReadConfigFileAt(const std::filesystem::path& path, const ConfigParse& parse) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // ENOTDIR means a part of the path before the last is no folder, so nothing can exist there
    // either; the default result says Missing.
    if (errno == ENOENT || errno == ENOTDIR) {
      return {};
    }
    return ConfigFileRead::Unreadable(std::strerror(errno));
  }
  const Descriptor file(fd);
  struct stat last {};
  if (fstat(fd, &last) != 0) {
    return ConfigFileRead::Unreadable(std::strerror(errno));
  }
  if (S_ISDIR(last.st_mode)) {
    return ConfigFileRead::Unreadable("it is a folder, not a file");
  }
  if (!S_ISREG(last.st_mode)) {
    return ConfigFileRead::Unreadable("it is not a regular file");
  }
  // The error of a failed call, kept before anything else can change errno.
  int error = 0;
  const ReadBlockAt read_at = [fd, &error](std::uint64_t offset, char* into, std::size_t size) -> long long {
    // A signal may interrupt the call before any byte arrives, so EINTR alone is retried. Passing
    // the offset leaves the descriptor's own position unused, and a block can be read again
    // without seeking.
    for (;;) {
      const ssize_t n = pread(fd, into, size, static_cast<off_t>(offset));
      if (n >= 0 || errno != EINTR) {
        error = n < 0 ? errno : error;
        return n;
      }
    }
  };
  const StillTheSame still = [fd, &last, &error](bool& failed) {
    struct stat now {};
    if (fstat(fd, &now) != 0) {
      error = errno;
      failed = true;
      return false;
    }
    const bool same = Same(last, now);
    // Moves on even after a difference, so the next call compares with the newest state and one
    // change is not reported twice.
    last = now;
    return same;
  };
  return ReadWhileStill(read_at, still, static_cast<std::uint64_t>(last.st_size), parse,
                        [&error] { return std::string(std::strerror(error)); });
}
