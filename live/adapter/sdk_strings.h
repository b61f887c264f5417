// Our FString and the SDK's hold the same three words (buffer, count with the NUL, capacity) from the same
// allocator, so a string passes between them by its words, never copied and never freed twice.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include <API/ARK/Ark.h>

#include "host/contract/host_api.h"

namespace qorvelle_live {

namespace qc = qorvelle_contract;

static_assert(sizeof(::FString) == sizeof(qc::FString), "the two FStrings hold the same three words");
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide text is UTF-16");

// Takes over the buffer of an SDK string; the SDK string is never destroyed, so it frees nothing.
template <typename Make>
qc::FString Adopted(Make&& make) {
  alignas(::FString) unsigned char storage[sizeof(::FString)];
  new (storage)::FString(std::forward<Make>(make)());
  qc::FString ours;
  std::memcpy(&ours.data, storage, sizeof(ours.data));
  std::memcpy(&ours.count, storage + sizeof(ours.data), sizeof(ours.count));
  std::memcpy(&ours.capacity, storage + sizeof(ours.data) + sizeof(ours.count), sizeof(ours.capacity));
  return ours;
}

// Our string seen as the SDK's, for as long as ours lives; the view is never destroyed.
class SdkView {
 public:
  explicit SdkView(const qc::FString& ours) {
    std::memcpy(storage_, &ours.data, sizeof(ours.data));
    std::memcpy(storage_ + sizeof(ours.data), &ours.count, sizeof(ours.count));
    std::memcpy(storage_ + sizeof(ours.data) + sizeof(ours.count), &ours.capacity, sizeof(ours.capacity));
  }
  const ::FString& operator*() const { return *std::launder(reinterpret_cast<const ::FString*>(storage_)); }

 private:
  alignas(::FString) unsigned char storage_[sizeof(::FString)];
};

// A string the host passes to a handler, seen as ours: the same object, the same words.
inline qc::FString* Ours(::FString* sdk) { return reinterpret_cast<qc::FString*>(sdk); }

}  // namespace qorvelle_live
