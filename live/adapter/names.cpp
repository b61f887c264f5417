// Name lookups: the SDK takes std::string names, returns a field's address as an integer, and a bit field as
// its word's address, bit position, width and length.
#include <cstdint>
#include <string>

#include "sdk_strings.h"

namespace qc = qorvelle_contract;

void* qc::GetAddress(const char* function_name) { return ::GetAddress(std::string(function_name)); }

// The SDK hands a field's address, and a bit field's word, as integers: only a cast makes them pointers again.
void* qc::GetAddress(const void* object, const char* field_name) {
  const auto address = static_cast<uintptr_t>(::GetAddress(object, std::string(field_name)));
  return reinterpret_cast<void*>(address);  // NOLINT(performance-no-int-to-ptr)
}

qc::BitField qc::GetBitField(const void* object, const char* field_name) {
  const ::BitField field = ::GetBitField(object, std::string(field_name));
  qc::BitField ours;
  ours.word = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(field.offset));  // NOLINT(performance-no-int-to-ptr)
  ours.offset = field.bit_position;
  ours.num_bits = field.num_bits;
  return ours;
}
