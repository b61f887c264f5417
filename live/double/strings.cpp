// The double's FString members the plugin and the SDK's inline code call, and the game functions the SDK's inline
// code asks for by name (the game's allocator, its case-blind compare, a class's path), each over the stand-in.
#include <cstring>
#include <string>

#include "API/ARK/Ark.h"
#include "standin_bridge.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide text is UTF-16");

namespace {

const char16_t* Units(const wchar_t* text) { return reinterpret_cast<const char16_t*>(text); }

// The stand-in's string made in the game's allocator, its characters copied into this FString, which then owns
// the only copy.
void Take(FString& string, const standin_bridge::Text& text) {
  if (text.data != nullptr && text.count > 1) {
    string.AppendChars(reinterpret_cast<const WIDECHAR*>(text.data), text.count - 1);
  }
  if (text.data != nullptr) {
    reinterpret_cast<void (*)(void*)>(standin_bridge::Address("FMemory.Free(void*)"))(text.data);
  }
}

int32 Stricmp(const wchar_t* a, const wchar_t* b) { return standin_bridge::Strnicmp(Units(a), Units(b), UINT64_MAX); }
int32 StricmpNarrow(const wchar_t* a, const char* b) {
  std::u16string wide;
  for (; *b != '\0'; ++b) {
    wide.push_back(static_cast<unsigned char>(*b));
  }
  return standin_bridge::Strnicmp(Units(a), wide.c_str(), UINT64_MAX);
}
int32 Strnicmp(const wchar_t* a, const wchar_t* b, unsigned long long count) {
  return standin_bridge::Strnicmp(Units(a), Units(b), count);
}

FString* ClassToStringReference(FString* result, TSubclassOf<UObject>* for_class) {
  const std::u16string path = standin_bridge::ClassReference(for_class->uClass);
  *result = FString(static_cast<int32>(path.size()), reinterpret_cast<const WIDECHAR*>(path.c_str()));
  return result;
}

// The engine's allocator never returns null (it stops the server when memory runs out), and the SDK's inline
// strings rely on that: Malloc is the stand-in's Realloc of no block, which its malloc-null fault leaves alone.
void* Malloc(unsigned long long size, unsigned int alignment) {
  using Realloc = void* (*)(void*, unsigned long long, unsigned int);
  static const auto realloc =
      reinterpret_cast<Realloc>(standin_bridge::Address("FMemory.Realloc(void*,unsigned__int64,unsignedint)"));
  return realloc(nullptr, size, alignment);
}

struct GameFunction {
  const char* name;
  void* address;
};

// The names the SDK's inline code asks the game for, as its headers write them; the rest are the stand-in's game.
const GameFunction kDoubleAnswers[] = {
    {"FMemory.Malloc(unsigned__int64,unsignedint)", reinterpret_cast<void*>(&Malloc)},
    {"FGenericPlatformStricmp.Stricmp(wchar_t*,wchar_t*)", reinterpret_cast<void*>(&Stricmp)},
    {"FGenericPlatformStricmp.Stricmp(wchar_t*,char*)", reinterpret_cast<void*>(&StricmpNarrow)},
    {"FGenericPlatformStricmp.Strnicmp(wchar_t*,wchar_t*,unsigned__int64)", reinterpret_cast<void*>(&Strnicmp)},
    {"UVictoryCore.ClassToStringReference(TSubclassOf<UObject>)", reinterpret_cast<void*>(&ClassToStringReference)},
};

}  // namespace

FString::FString(const ANSICHAR* text) { Take(*this, standin_bridge::FromNarrow(text)); }

FString::FString(const WIDECHAR* text) { Take(*this, standin_bridge::FromWide(Units(text))); }

FString::FString(int32 length, const WIDECHAR* text) {
  if (length > 0 && text != nullptr) {
    AppendChars(text, length);
  }
}

void FString::AppendChars(const WIDECHAR* text, int32 count) {
  if (count <= 0) {
    return;
  }
  const int32 old = Data.Num();
  // The NUL goes with the first characters, and stays last.
  Data.AddUninitialized(count + (old == 0 ? 1 : 0));
  TCHAR* end = Data.GetData() + (old == 0 ? 0 : old - 1);
  std::memcpy(end, text, sizeof(TCHAR) * static_cast<std::size_t>(count));
  end[count] = L'\0';
}

void FString::Empty() { Data.Empty(); }

void FString::RemoveAt(int32 index, int32 count, bool allow_shrinking) {
  Data.RemoveAt(index, FMath::Clamp(count, 0, Len() - index), allow_shrinking);
}

bool FString::RemoveFromStart(const TCHAR* prefix, int32 prefix_length, ESearchCase::Type search_case) {
  if (prefix_length == 0 || !StartsWith(prefix, prefix_length, search_case)) {
    return false;
  }
  RemoveAt(0, prefix_length);
  return true;
}

bool FString::RemoveFromEnd(const TCHAR* suffix, int32 suffix_length, ESearchCase::Type search_case) {
  if (suffix_length == 0 || !EndsWith(suffix, suffix_length, search_case)) {
    return false;
  }
  RemoveAt(Len() - suffix_length, suffix_length);
  return true;
}

LPVOID GetAddress(const std::string& name) {
  for (const GameFunction& function : kDoubleAnswers) {
    if (name == function.name) {
      return function.address;
    }
  }
  return standin_bridge::Address(name.c_str());
}

DWORD64 GetAddress(const void* base, const std::string& name) {
  return reinterpret_cast<DWORD64>(standin_bridge::FieldAddress(base, name.c_str()));
}

BitField GetBitField(const void* base, const std::string& name) {
  const standin_bridge::Bits bits = standin_bridge::BitsOf(base, name.c_str());
  BitField field{};
  field.offset = reinterpret_cast<DWORD64>(bits.word);
  field.bit_position = bits.offset;
  field.num_bits = bits.num_bits;
  field.length = sizeof(*bits.word);
  return field;
}

BitField GetBitField(LPVOID base, const std::string& name) { return GetBitField(static_cast<const void*>(base), name); }
