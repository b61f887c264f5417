// The host's string functions: FString from narrow and wide text, and its case-insensitive comparison.
#include <cstdlib>
#include <cstring>

#include "state.h"

namespace standin {

FString HostString(const std::u16string& units) {
  return detail::MakeFString(units.data(), units.size(), "FString(units)");
}

}  // namespace standin

// Widens one byte to one code unit, as the host leaves non-ASCII conversion to itself.
FString::FString(const char* narrow) : FString() {
  if (standin::detail::ProductionSpeed()) {
    const std::size_t length = std::strlen(narrow);
    if (length == 0) {
      return;
    }
    data = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
    for (std::size_t i = 0; i < length; ++i) {
      data[i] = static_cast<char16_t>(static_cast<unsigned char>(narrow[i]));
    }
    data[length] = 0;
    count = static_cast<int32_t>(length + 1);
    capacity = count;
    return;
  }
  std::u16string wide;
  for (const char* c = narrow; *c != '\0'; ++c) {
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  }
  *this = standin::detail::MakeFString(wide.data(), wide.size(), "FString(narrow)");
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
  const auto fold = [](char16_t unit) {
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
  };
  for (uint64_t i = 0; i < count; ++i) {
    const char16_t x = fold(a[i]);
    const char16_t y = fold(b[i]);
    if (x != y) {
      return x < y ? -1 : 1;
    }
    if (x == 0) {
      return 0;
    }
  }
  return 0;
}
