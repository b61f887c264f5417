/*
 * Narrows the process to one processor until destruction.
 */
#include <windows.h>

#include "one_core.h"

namespace {
DWORD_PTR before = 0;
}

OneCore::OneCore() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0 || process == 0) {
    return;
  }
  before = process;
  // And-ing with the two's complement keeps the lowest set bit: 0b1100 gives 0b0100.
  held_ = SetProcessAffinityMask(GetCurrentProcess(), process & (~process + 1)) != 0;
}

OneCore::~OneCore() {
  if (held_) {
    SetProcessAffinityMask(GetCurrentProcess(), before);
  }
}
