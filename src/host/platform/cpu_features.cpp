// The processor's features, asked once of the compiler's probe or of CPUID itself.
#include "host/platform/cpu_features.h"

#if defined(_MSC_VER) && !defined(__clang__) && defined(_M_X64)
#include <immintrin.h>
#include <intrin.h>
#endif

bool CpuHasAvx2() {
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
  // GCC's and Clang's probe checks the system's support of the wide registers too.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0;
#elif defined(_MSC_VER) && defined(_M_X64)
  int regs[4] = {};
  __cpuid(regs, 0);
  if (regs[0] < 7) {
    return false;
  }
  __cpuid(regs, 1);
  const bool osxsave = (regs[2] & (1 << 27)) != 0;
  const bool avx = (regs[2] & (1 << 28)) != 0;
  // Both SSE and AVX register state saved by the system.
  if (!osxsave || !avx || (_xgetbv(0) & 0x6) != 0x6) {
    return false;
  }
  __cpuidex(regs, 7, 0);
  const bool bmi1 = (regs[1] & (1 << 3)) != 0;
  const bool avx2 = (regs[1] & (1 << 5)) != 0;
  return bmi1 && avx2;
#else
  return false;
#endif
}
