// The SDK double's strings and name lookups, each handed on to the stand-in.
#include <string>

#include "API/ARK/Ark.h"
#include "standin_bridge.h"
#include "string_access.h"

// Passes strings and name lookups over the bridge, recasting wide pointers between wchar_t and
// char16_t, which works only while both have one size. Text coming back is adopted by an FString,
// which owns the buffer from then on.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide text is UTF-16");

FString::FString(const char* text) { AsaApiSdkDouble::StringAccess::Adopt(*this, standin_bridge::FromNarrow(text)); }

FString::FString(const wchar_t* text) {
  AsaApiSdkDouble::StringAccess::Adopt(*this, standin_bridge::FromWide(reinterpret_cast<const char16_t*>(text)));
}

// The engine frees through the game's allocator, found by name like any game function.
void FString::Empty() {
  // Release clears the string before the buffer is freed, so a second Empty finds null and frees
  // nothing.
  wchar_t* data = AsaApiSdkDouble::StringAccess::Release(*this);
  if (data != nullptr) {
    reinterpret_cast<void (*)(void*)>(standin_bridge::Address("FMemory.Free(void*)"))(data);
  }
}

namespace AsaApiSdkDouble {

int32 GameStrnicmp(const wchar_t* a, const wchar_t* b, SIZE_T count) {
  return standin_bridge::Strnicmp(reinterpret_cast<const char16_t*>(a), reinterpret_cast<const char16_t*>(b), count);
}

FString ClassBlueprintOf(UClass* the_class) {
  FString path;
  // Adopt overwrites the fields without freeing, so it needs a string that holds no buffer yet, as
  // here.
  StringAccess::Adopt(path, standin_bridge::ClassBlueprint(the_class));
  return path;
}

}  // namespace AsaApiSdkDouble

LPVOID GetAddress(const std::string& name) { return standin_bridge::Address(name.c_str()); }

DWORD64 GetAddress(const void* base, const std::string& name) {
  return reinterpret_cast<DWORD64>(standin_bridge::FieldAddress(base, name.c_str()));
}

BitField GetBitField(const void* base, const std::string& name) {
  const standin_bridge::Bits bits = standin_bridge::BitsOf(base, name.c_str());
  // The last value is 4, the bytes in the uint32_t word.
  return BitField{reinterpret_cast<DWORD64>(bits.word), bits.offset, bits.num_bits, sizeof(*bits.word)};
}

// Without the cast this overload would pick itself and recurse without end.
BitField GetBitField(LPVOID base, const std::string& name) { return GetBitField(static_cast<const void*>(base), name); }

std::vector<spdlog::sink_ptr>& GetLogSinks() { return standin_bridge::LogSinks(); }

std::string AsaApi::Tools::GetCurrentDir() { return standin_bridge::CurrentDir(); }
