// FString: the host's counted UTF-16 string, whose buffer always belongs to the game allocator.
#pragma once

#include <cstdint>

#include "host/contract/export.h"
#include "host/contract/game_functions.h"

QORVELLE_CONTRACT_BEGIN

// Ownership: whoever holds an FString owns its buffer. The buffer comes from the
// game allocator and goes back through "FMemory.Free(void*)", looked up anew at
// every release. An FString handed to the host stays the caller's; one the host
// returns becomes the caller's.
inline constexpr const char kFreeName[] = "FMemory.Free(void*)";
using FreeFn = void (*)(void* block);

struct FString {
  char16_t* data = nullptr;  // UTF-16 code units, NUL-terminated when count > 0
  int32_t count = 0;         // code units including the terminating NUL; 0 means empty
  int32_t capacity = 0;

  FString() = default;
  // Built by the host from NUL-terminated text into a new game-allocator buffer.
  ASAAPI_API explicit FString(const char* narrow);
  ASAAPI_API explicit FString(const char16_t* wide);

  FString(const FString&) = delete;
  FString& operator=(const FString&) = delete;
  FString(FString&& other) noexcept : data(other.data), count(other.count), capacity(other.capacity) {
    other.data = nullptr;
    other.count = 0;
    other.capacity = 0;
  }
  FString& operator=(FString&& other) noexcept {
    if (this != &other) {
      Release();
      data = other.data;
      count = other.count;
      capacity = other.capacity;
      other.data = nullptr;
      other.count = 0;
      other.capacity = 0;
    }
    return *this;
  }
  ~FString() { Release(); }

  // Code units before the terminating NUL; never negative, even for a count of 0.
  int32_t Length() const { return count > 0 ? count - 1 : 0; }

  // Gives the buffer back to the game allocator and leaves the string empty.
  void Release() noexcept;
};

inline void FString::Release() noexcept {
  if (data != nullptr) {
    GetGameFunction<FreeFn>(kFreeName)(data);
  }
  data = nullptr;
  count = 0;
  capacity = 0;
}

QORVELLE_CONTRACT_END
QORVELLE_CONTRACT_USING
