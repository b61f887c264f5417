// Our strings over the SDK's constructors, and the case-blind comparison over the SDK's inline one.
#include "sdk_strings.h"

using qorvelle_live::Adopted;

qorvelle_contract::FString::FString(const char* narrow) : FString() {
  *this = Adopted([narrow] { return ::FString(narrow); });
}

qorvelle_contract::FString::FString(const char16_t* wide) : FString() {
  *this = Adopted([wide] { return ::FString(reinterpret_cast<const wchar_t*>(wide)); });
}

int32_t qorvelle_contract::FGenericPlatformStricmp::Strnicmp(const char16_t* a, const char16_t* b, uint64_t count) {
  return ::FGenericPlatformStricmp::Strnicmp(reinterpret_cast<const wchar_t*>(a), reinterpret_cast<const wchar_t*>(b),
                                             count);
}
