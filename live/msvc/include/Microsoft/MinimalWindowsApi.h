// The SDK's minimal Windows API in its MSVC form (extern "C" dllimport: the functions windows.h declares), not its
// clang form (C++ functions in namespace Windows, ambiguous beside windows.h).
#pragma push_macro("__clang__")
#undef __clang__
#include_next "Microsoft/MinimalWindowsApi.h"
#pragma pop_macro("__clang__")
