// The SDK's base: Windows' own types, the export macro and the game classes the plugin passes along.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

#ifdef ARK_EXPORTS
#define ARK_API __declspec(dllexport)
#else
#define ARK_API __declspec(dllimport)
#endif

using int32 = int32_t;
using uint32 = uint32_t;
using WIDECHAR = wchar_t;

// The game's classes, declared where the SDK declares them: in the global namespace, beside the contract's own.
// NOLINTBEGIN(bugprone-forward-declaration-namespace)
struct AController;
struct APlayerController;
struct AShooterPlayerController;
struct AShooterCharacter;
struct FItemNetID;
struct FItemNetInfo;
struct RCONClientConnection;
struct UClass;
struct UPrimalInventoryComponent;
struct UPrimalItem;
struct UWorld;
// NOLINTEND(bugprone-forward-declaration-namespace)

struct FLinearColor {
  float R;
  float G;
  float B;
  float A;
};
