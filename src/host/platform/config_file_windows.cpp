// The settings file on Windows: CreateFileW shared for writing and deleting, the handle checked, ReadFile at offsets.
#include <windows.h>

#include <cstdint>

#include "host/platform/config_file.h"
#include "host/platform/config_file_reader.h"

namespace {

// Closes the handle on each way out of the function that opened it. Copying is deleted because two
// owners would close it twice.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { CloseHandle(handle_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Line ends and full stops are trimmed so the text fits inside a longer sentence: "Access is
// denied.\r\n" becomes "Access is denied". When the system has no text, length is 0 and code 5
// gives "Windows error 5".
std::string SystemMessage(DWORD error) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "Windows error " + std::to_string(error) : message;
}

// Volume serial number and file index together identify the file; size and write time, each split
// into two halves, tell whether it changed.
bool Same(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow && a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
         a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
         a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

}  // namespace

ConfigFileRead ReadConfigFileAt(const std::filesystem::path& path, const ConfigParse& parse) {
  // Backup semantics open a folder too, so that it can be named as one.
  const HANDLE opened =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // CreateFileW reports failure by this value, not by null. Checking it before Handle takes
  // ownership keeps the destructor from closing something never opened.
  if (opened == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
      return {};
    }
    return ConfigFileRead::Unreadable(SystemMessage(error));
  }
  const Handle file(opened);
  BY_HANDLE_FILE_INFORMATION last{};
  if (!GetFileInformationByHandle(file.get(), &last)) {
    return ConfigFileRead::Unreadable(SystemMessage(GetLastError()));
  }
  if ((last.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return ConfigFileRead::Unreadable("it is a folder, not a file");
  }
  // Turns away what opens by name but is no disk file, such as a console or a pipe.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) {
    return ConfigFileRead::Unreadable("it is not a regular file");
  }
  // The error of a failed call, kept before anything else can change it.
  DWORD error = 0;
  const ReadBlockAt read_at = [&file, &error](std::uint64_t offset, char* into, std::size_t size) -> long long {
    // The handle was opened without FILE_FLAG_OVERLAPPED, so ReadFile still waits for its result
    // and takes only the start position from here. Offset 0x100000010 is split into Offset 0x10
    // and OffsetHigh 1.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    if (!ReadFile(file.get(), into, static_cast<DWORD>(size), &n, &at)) {
      error = GetLastError();
      // With an explicit offset, a read starting at the end fails with this code; it becomes 0,
      // which ReadBlockAt defines as the end, instead of an error.
      return error == ERROR_HANDLE_EOF ? 0 : -1;
    }
    return n;
  };
  const StillTheSame still = [&file, &last, &error](bool& failed) {
    BY_HANDLE_FILE_INFORMATION now{};
    if (!GetFileInformationByHandle(file.get(), &now)) {
      error = GetLastError();
      failed = true;
      return false;
    }
    const bool same = Same(last, now);
    // The newest state becomes the base for the next comparison, whether or not it differed.
    last = now;
    return same;
  };
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301.
  const uint64_t size = (uint64_t{last.nFileSizeHigh} << 32) | last.nFileSizeLow;
  return ReadWhileStill(read_at, still, size, parse, [&error] { return SystemMessage(error); });
}
