/*
 * Pins the calling thread to the lowest-numbered CPU it may already run on; the destructor puts
 * the saved mask back only if the pin took.
 */
#include <sched.h>

#include <cstddef>

#include "one_core.h"

namespace {
cpu_set_t before;
}

OneCore::OneCore() {
  if (sched_getaffinity(0, sizeof before, &before) != 0) {
    return;
  }
  for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &before)) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      held_ = sched_setaffinity(0, sizeof one, &one) == 0;
      return;
    }
  }
}

OneCore::~OneCore() {
  if (held_) {
    sched_setaffinity(0, sizeof before, &before);
  }
}
