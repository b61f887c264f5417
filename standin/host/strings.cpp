// The host's string functions: FString from narrow and wide text, and its case-insensitive comparison.
#include <cstdlib>

#include "host_strings.h"
#include "state.h"

namespace standin {

FString HostString(const std::u16string& units) {
  return detail::MakeFString(units.data(), units.size(), "FString(units)");
}

}  // namespace standin

// Widens one byte to one code unit, as the host leaves non-ASCII conversion to itself.
FString::FString(const char* narrow) : FString() {
  if (standin::detail::ProductionSpeed()) {
    std::size_t length = 0;
    data = hostkit::WidenedOver(narrow, &length, [](std::size_t bytes) { return std::malloc(bytes); });
    count = length == 0 ? 0 : static_cast<int32_t>(length + 1);
    capacity = count;
    return;
  }
  std::size_t length = 0;
  char16_t* wide = hostkit::WidenedOver(narrow, &length, [](std::size_t bytes) { return std::malloc(bytes); });
  *this = standin::detail::MakeFString(wide, length, "FString(narrow)");
  std::free(wide);
}

FString::FString(const char16_t* wide) : FString() {
  std::size_t length = 0;
  while (wide[length] != 0) {
    ++length;
  }
  *this = standin::detail::MakeFString(wide, length, "FString(wide)");
}

int32_t FGenericPlatformStricmp::Strnicmp(const char16_t* a, const char16_t* b, uint64_t count) {
  if (standin::detail::Listening()) {
    standin::detail::Record("Strnicmp", std::to_string(count));
  }
  return hostkit::AsciiStrnicmp(a, b, count);
}
