// Replacing a file on Windows: a new file beside it, FlushFileBuffers, MoveFileExW over it.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "file_replace.h"
#include "file_replace_names.h"

namespace {

// Replaces a file through a flushed new file moved over it, and tells whether standard output goes
// to a named file. ReplaceFileInOneStep carries its state in ok and why: once ok is false the
// later steps are skipped, and one place at the end deletes the new file. IsOwnNewFileEnd must
// accept the name endings built there, so the two change together. StdoutIsFile compares the
// identities that IdOf reads from two open handles.
std::string Why(const char* what) {
  return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

struct FileId {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
};

bool IdOf(HANDLE handle, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  // Consoles and pipes are not disk files and have no identity to compare, so they end here as
  // false.
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &info)) {
    return false;
  }
  id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

}  // namespace

// A new file takes its folder's permissions on Windows, as the old one did: `permissions_of` asks nothing more here.
std::string ReplaceFileInOneStep(const std::filesystem::path& target, const std::string& bytes, const ReplaceHow& how) {
  // The process id separates running processes and the atomic count separates calls within one,
  // threads included: process 4120 makes "4120-0", then "4120-1".
  static std::atomic<unsigned> counter{0};
  const std::wstring name =
      target.wstring() + L".qorvelle-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
  HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return Why("cannot make a new file beside it");
  }
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD n = 0;
    // WriteFile takes a 32-bit length, so a larger text goes in pieces of at most 1 GiB: 2.5 GiB
    // takes at least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    ok = WriteFile(file, bytes.data() + done, chunk, &n, nullptr) != 0 && n > 0;
    done += n;
  }
  ok = ok && FlushFileBuffers(file) != 0;
  // The message is built before CloseHandle, which could replace the last error.
  std::string why = ok ? std::string() : Why("cannot write the new file");
  // The file was opened without sharing, so it must be closed before it can be moved or deleted.
  CloseHandle(file);
  if (ok && how.last_look) {
    why = how.last_look();
    ok = why.empty();
  }
  if (ok && !MoveFileExW(name.c_str(), target.wstring().c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    why = Why("cannot rename the new file over it");
    ok = false;
  }
  if (!ok) {
    DeleteFileW(name.c_str());
  }
  return why;
}

// The process id and a count, digits both.
bool IsOwnNewFileEnd(const std::string& end) {
  const std::size_t dash = end.find('-');
  const auto digits = [](const std::string& part) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // "4120-7" passes; "4120-" fails on its empty part, and "4120-1-2" because the split is at the
  // first dash, leaving "1-2".
  return dash != std::string::npos && digits(end.substr(0, dash)) && digits(end.substr(dash + 1));
}

bool StdoutIsFile(const std::filesystem::path& file) {
  FileId out;
  if (!IdOf(GetStdHandle(STD_OUTPUT_HANDLE), out)) {
    return false;
  }
  // Asking for no access rights is enough to read the identity and avoids a sharing conflict with
  // whoever has the file open for writing.
  HANDLE named = CreateFileW(file.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  FileId id;
  const bool known = IdOf(named, id);
  if (named != INVALID_HANDLE_VALUE) {
    CloseHandle(named);
  }
  return known && id.volume == out.volume && id.high == out.high && id.low == out.low;
}
