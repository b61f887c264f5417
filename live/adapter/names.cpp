// Name lookups: the SDK takes std::string names, returns a field's address as an integer, and a bit field as
// its word's address, bit position, width and length.
#include <cstdint>
#include <string>

#include "sdk_strings.h"

namespace qc = qorvelle_contract;

void* qc::GetAddress(const char* function_name) { return ::GetAddress(std::string(function_name)); }

void* qc::GetAddress(const void* object, const char* field_name) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(::GetAddress(object, std::string(field_name))));
}

qc::BitField qc::GetBitField(const void* object, const char* field_name) {
  const ::BitField field = ::GetBitField(object, std::string(field_name));
  qc::BitField ours;
  ours.word = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(field.offset));
  ours.offset = field.bit_position;
  ours.num_bits = field.num_bits;
  return ours;
}
