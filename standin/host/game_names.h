// The name texts this host resolves, written out as the host and the game name them: never the plugin's own
// constants, so that a name the plugin gets wrong is an unknown name here, as on a real host.
#pragma once

namespace standin::detail::names {

inline constexpr char kAddItem[] =
    "UPrimalInventoryComponent.AddItem(FItemNetInfo&,bool,bool,bool,FItemNetID*,bool,bool,bool,AShooterCharacter*,"
    "bool,bool,bool,bool,bool,bool)";
inline constexpr char kGetOwnerController[] = "UPrimalInventoryComponent.GetOwnerController()";
inline constexpr char kRconSendMessage[] = "RCONClientConnection.SendMessage(int,int,FString&)";
inline constexpr char kMalloc[] = "FMemory.Malloc(unsigned__int64,unsignedint)";
inline constexpr char kFree[] = "FMemory.Free(void*)";
inline constexpr char kRealloc[] = "FMemory.Realloc(void*,unsigned__int64,unsignedint)";
inline constexpr char kItemArchetype[] = "FItemNetInfo.ItemArchetype";
inline constexpr char kIsEngram[] = "FItemNetInfo.bIsEngram";
inline constexpr char kIsBlueprint[] = "FItemNetInfo.bIsBlueprint";
inline constexpr char kForcePreventGrinding[] = "FItemNetInfo.bForcePreventGrinding";

}  // namespace standin::detail::names
