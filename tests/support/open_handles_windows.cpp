// The process's open handles, as Windows counts them.
#include <windows.h>

#include "open_handles.h"

std::size_t OpenHandles() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
}
