// What MSVC's runtime headers give every translation unit and MinGW's do not.
#pragma once

#include <cstddef>
using std::nullptr_t;  // vcruntime.h's using ::std::nullptr_t
// MSVC's immintrin.h declares every intrinsic; clang's does so only when it does not see _MSC_VER.
#pragma push_macro("_MSC_VER")
#undef _MSC_VER
#include <immintrin.h>
#pragma pop_macro("_MSC_VER")

// MSVC's vswprintf: %s in a wide format is a wide string, and -1 when the text and its NUL do not fit. MinGW's
// libstdc++ forces the C standard's (__USE_MINGW_ANSI_STDIO), where %s is a narrow string: the engine's
// FString::Printf(TEXT("Blueprint'%s'"), ...) would give "Blueprint'/'". msvcrt's _vsnwprintf has MSVC's meaning.
#include <cstdarg>
#include <cwchar>
inline int MsvcVswprintf(wchar_t* dest, std::size_t size, const wchar_t* format, va_list args) {
  const int written = _vsnwprintf(dest, size, format, args);
  return written < 0 || static_cast<std::size_t>(written) >= size ? -1 : written;
}
#define vswprintf(dest, size, format, args) MsvcVswprintf(dest, size, format, args)
