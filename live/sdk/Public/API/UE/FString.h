// The engine's string: one TArray of wchar_t (pointer, count with the NUL, capacity), its members private.
#pragma once

#include <string>
#include <utility>

#include "../Base.h"

namespace AsaApiSdkDouble {
struct StringAccess;  // the double's own: an FString over a buffer the game allocated
}  // namespace AsaApiSdkDouble

template <typename T>
struct TArray {
  T* AllocatorInstance = nullptr;
  int32 ArrayNum = 0;
  int32 ArrayMax = 0;
};

struct FString {
  FString() = default;
  ARK_API FString(const char* text);     // NOLINT(google-explicit-constructor): the SDK's own form
  ARK_API FString(const wchar_t* text);  // NOLINT(google-explicit-constructor)
  explicit FString(const std::string& text) : FString(text.c_str()) {}
  explicit FString(const std::wstring& text) : FString(text.c_str()) {}
  FString(const FString&) = delete;
  FString& operator=(const FString&) = delete;
  FString(FString&& other) noexcept : Data(std::exchange(other.Data, {})) {}
  FString& operator=(FString&& other) noexcept {
    if (this != &other) {
      Empty();
      Data = std::exchange(other.Data, {});
    }
    return *this;
  }
  ~FString() { Empty(); }

  int32 Len() const { return Data.ArrayNum > 0 ? Data.ArrayNum - 1 : 0; }
  const wchar_t* operator*() const { return Data.ArrayNum > 0 ? Data.AllocatorInstance : L""; }
  // Gives the buffer back to the game's allocator.
  ARK_API void Empty();

 private:
  friend struct AsaApiSdkDouble::StringAccess;
  TArray<wchar_t> Data;
};
static_assert(sizeof(FString) == 16, "the engine's FString is 16 bytes");

// Inline in the SDK: it calls the game's own function of this name.
struct FGenericPlatformStricmp {
  static int32 Strnicmp(const WIDECHAR* a, const WIDECHAR* b, SIZE_T count);
};
