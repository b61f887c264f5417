// Replacing a file on POSIX: mkstemp beside it, fsync, rename, fsync of the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "file_replace.h"
#include "file_replace_names.h"

namespace {

// Replaces a file by writing a complete new one beside it and renaming that over the target, and
// compares standard output with a named file. The order in ReplaceFileInOneStep matters:
// permissions, bytes, flush, last look, rename, then a flush of the folder. Why reads errno, so it
// has to run before any clean-up call that could change it.
std::string Why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string ReplaceFileInOneStep(const std::filesystem::path& target, const std::string& bytes, const ReplaceHow& how) {
  // Being in the target's own folder keeps the new file on the same filesystem, which rename
  // needs.
  std::string name = target.string() + ".qorvelle-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    return Why("cannot make a new file beside it");
  }
  name.assign(buffer.data());
  // The new file keeps the old one's permissions (or those it is told to take), where there is an old one.
  const std::filesystem::path& permissions = how.permissions_of != nullptr ? *how.permissions_of : target;
  // When stat fails, as for a target that does not exist yet, the new file keeps the owner-only
  // mode mkstemp gave it.
  if (struct stat old{}; stat(permissions.c_str(), &old) == 0) {
    (void)fchmod(fd, old.st_mode & 07777);
  }
  std::size_t done = 0;
  // write may take only part: if 4 of 10 bytes go out, the next call starts at byte 4 with 6 left.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      std::string why = Why("cannot write the new file");
      close(fd);
      unlink(name.c_str());
      return why;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on a
  // partial file.
  if (fsync(fd) != 0 || close(fd) != 0) {
    std::string why = Why("cannot flush the new file");
    unlink(name.c_str());
    return why;
  }
  if (how.last_look) {
    if (std::string why = how.last_look(); !why.empty()) {
      unlink(name.c_str());
      return why;
    }
  }
  if (std::rename(name.c_str(), target.c_str()) != 0) {
    std::string why = Why("cannot rename the new file over it");
    unlink(name.c_str());
    return why;
  }
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  // The rename is an entry in the folder, so the folder is flushed too. The target is already
  // replaced here, so a failure is not reported.
  if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    (void)fsync(dir);
    close(dir);
  }
  return {};
}

// mkstemp's six letters and digits.
bool IsOwnNewFileEnd(const std::string& end) {
  return end.size() == 6 &&
         std::all_of(end.begin(), end.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool StdoutIsFile(const std::filesystem::path& file) {
  struct stat out {};
  struct stat named {};
  // Device and inode together identify a file, so another spelling of the path or a link to it
  // still compares equal.
  return fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && stat(file.c_str(), &named) == 0 &&
         out.st_dev == named.st_dev && out.st_ino == named.st_ino;
}
