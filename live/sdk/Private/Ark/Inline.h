// The SDK's inline functions, over what the double exports for them (namespace AsaApiSdkDouble: the double's
// own names, none of the SDK's).
#pragma once

#include "../../Public/API/ARK/Ark.h"

namespace AsaApiSdkDouble {
// The game's "FGenericPlatformStricmp.Strnicmp(wchar_t*,wchar_t*,unsigned__int64)".
ARK_API int32 GameStrnicmp(const wchar_t* a, const wchar_t* b, SIZE_T count);
// The blueprint path of a class as the game gives it: the stand-in builds the SDK's form itself, "" for no class,
// Blueprint' + the class path less a trailing _C + ' (and, for a class given by its host text, that text).
ARK_API FString ClassBlueprintOf(UClass* the_class);
}  // namespace AsaApiSdkDouble

inline int32 FGenericPlatformStricmp::Strnicmp(const WIDECHAR* a, const WIDECHAR* b, SIZE_T count) {
  return AsaApiSdkDouble::GameStrnicmp(a, b, count);
}

inline FString AsaApi::IApiUtils::GetClassBlueprint(UClass* the_class) {
  return AsaApiSdkDouble::ClassBlueprintOf(the_class);
}
