// The settings file on Windows: CreateFileW shared for writing and deleting, the handle checked, ReadFile twice.
#include <windows.h>

#include "host/config_file.h"

namespace {

// Each attempt reads the file twice, so a file that never settles costs at most ten full reads.
constexpr int kAttempts = 5;

// Closes the handle on every return path. The destructor closes without a check, so build one only
// from a handle already tested against INVALID_HANDLE_VALUE; copying is deleted because two owners
// would close it twice.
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

std::string SystemMessage(DWORD error) {
  char text[256] = {};
  // Inserts are ignored because no arguments are passed for placeholders such as %1 in the
  // system's texts.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == '.')) {
    message.pop_back();
  }
  // Without a system text the length is 0, and code 1234 becomes "Windows error 1234".
  return message.empty() ? "Windows error " + std::to_string(error) : message;
}

// Volume and index identify the file; size and write time show a change. Last access time is left
// out, since reading may itself move it.
bool Same(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow && a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow &&
         a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
         a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

bool ReadAll(HANDLE file, std::string& bytes) {
  bytes.clear();
  LARGE_INTEGER start{};
  // Both reads of an attempt share one file pointer, so without this rewind the second would start
  // at the end and come back empty.
  if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
    return false;
  }
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
      return false;
    }
    if (n == 0) {
      return true;
    }
    bytes.append(buffer, n);
  }
}

}  // namespace

ConfigFileRead ReadConfigFileAt(const std::filesystem::path& file_path) {
  {
    // Backup semantics open a folder too, so that it can be named as one.
    const HANDLE opened =
        CreateFileW(file_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A name Windows rejects counts as Missing too, so ReadConfigFile goes on to the next
      // reading; any other error stops it there.
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
        return {};
      }
      return ConfigFileRead::Unreadable(SystemMessage(error));
    }
    const Handle file(opened);
    BY_HANDLE_FILE_INFORMATION before{};
    if (!GetFileInformationByHandle(file.get(), &before)) {
      return ConfigFileRead::Unreadable(SystemMessage(GetLastError()));
    }
    if ((before.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return ConfigFileRead::Unreadable("it is a folder, not a file");
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
      return ConfigFileRead::Unreadable("it is not a regular file");
    }
    ConfigFileRead read;
    std::string again;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      BY_HANDLE_FILE_INFORMATION after{};
      // The chain stops at the first failure, so GetLastError below still belongs to that call.
      if (!ReadAll(file.get(), read.bytes) || !ReadAll(file.get(), again) ||
          !GetFileInformationByHandle(file.get(), &after)) {
        return ConfigFileRead::Unreadable(SystemMessage(GetLastError()));
      }
      // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301.
      const uint64_t size = (uint64_t{after.nFileSizeHigh} << 32) | after.nFileSizeLow;
      if (Same(before, after) && read.bytes == again && read.bytes.size() == size) {
        read.outcome = ConfigFileRead::Outcome::Read;
        return read;
      }
      // The next attempt compares against the newest state; keeping the old one would make a file
      // that changed once fail every later attempt.
      before = after;
    }
    return ConfigFileRead::Unreadable("it kept changing while it was read");
  }
}
