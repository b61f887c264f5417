// Every SDK declaration the adapter calls, held to the type the adapter is written for. Compiled against the
// real SDK's headers (the workplace's check) and against the double (windows-live), so the two cannot drift
// apart where the adapter meets them.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "sdk_strings.h"

namespace {

// The match is exact: a type that would merely convert, or that differs in const or reference,
// fails the build. The calls inside decltype are never run, so their null pointers and empty names
// only select an overload.
template <typename Expected, typename Actual>
constexpr bool kSame = std::is_same_v<Expected, Actual>;

// Strings: two constructors, three words, and the wide case-blind compare (not the UTF16CHAR export).
static_assert(std::is_constructible_v<::FString, const char*>, "FString(const char*)");
// The adapter's char16_t constructor casts its text to wchar_t and relies on this one.
static_assert(std::is_constructible_v<::FString, const wchar_t*>, "FString(const wchar_t*)");
// On a 64-bit build that is 8 bytes of pointer and two 4-byte integers. Adopted and SdkView copy
// the words one after another, so padding or an extra member would break them.
static_assert(sizeof(::FString) == 16, "FString holds a pointer, a count and a capacity");
static_assert(
    kSame<int32_t, decltype(::FGenericPlatformStricmp::Strnicmp(static_cast<const wchar_t*>(nullptr),
                                                                static_cast<const wchar_t*>(nullptr), uint64_t{0}))>,
    "Strnicmp over wide text returns int32");

// Names.
static_assert(kSame<LPVOID, decltype(::GetAddress(std::string()))>, "GetAddress(name) returns LPVOID");
// The adapter casts this integer back to a pointer, so it must be wide enough to hold a full
// address.
static_assert(kSame<DWORD64, decltype(::GetAddress(static_cast<const void*>(nullptr), std::string()))>,
              "GetAddress(base, name) returns DWORD64");
static_assert(kSame<::BitField, decltype(::GetBitField(static_cast<const void*>(nullptr), std::string()))>,
              "GetBitField(base, name) returns BitField");
// The names cross over in the adapter: this offset becomes the word pointer, and bit_position
// becomes the adapter's own offset.
static_assert(kSame<DWORD64, decltype(::BitField::offset)>, "BitField.offset is the word's address");
static_assert(kSame<DWORD, decltype(::BitField::bit_position)>, "BitField.bit_position");
static_assert(kSame<ULONGLONG, decltype(::BitField::num_bits)>, "BitField.num_bits");
static_assert(sizeof(::BitField) == 32, "BitField is 32 bytes");

// Hooks.
static_assert(kSame<bool (::AsaApi::IHooks::*)(const std::string&, LPVOID), decltype(&::AsaApi::IHooks::DisableHook)>,
              "IHooks::DisableHook");
// This tests the call as the adapter writes it, not a member pointer, so only the arguments and
// the result are fixed. declval stands for a service without creating one.
static_assert(kSame<bool, decltype(std::declval<::AsaApi::IHooks&>().SetHook(std::string(), LPVOID{},
                                                                             static_cast<void**>(nullptr)))>,
              "IHooks::SetHook");
// The adapter keeps the address of the result, so the getter has to return a reference and not a
// temporary.
static_assert(kSame<::AsaApi::IHooks&, decltype(::AsaApi::GetHooks())>, "AsaApi::GetHooks");

// Commands.
using ConsoleCallback = std::function<void(APlayerController*, ::FString*, bool)>;
using RconCallback = std::function<void(RCONClientConnection*, ::RCONPacket*, UWorld*)>;
// Taking the member's address fixes the whole signature, callback type included, and an added
// overload would make it ambiguous and stop the build.
static_assert(kSame<void (::AsaApi::ICommands::*)(const ::FString&, const ConsoleCallback&),
                    decltype(&::AsaApi::ICommands::AddConsoleCommand)>,
              "ICommands::AddConsoleCommand");
static_assert(kSame<void (::AsaApi::ICommands::*)(const ::FString&, const RconCallback&),
                    decltype(&::AsaApi::ICommands::AddRconCommand)>,
              "ICommands::AddRconCommand");
// The bool is handed straight back to the plugin as the result of its unregister call.
static_assert(
    kSame<bool (::AsaApi::ICommands::*)(const ::FString&), decltype(&::AsaApi::ICommands::RemoveConsoleCommand)>,
    "ICommands::RemoveConsoleCommand");
static_assert(kSame<bool (::AsaApi::ICommands::*)(const ::FString&), decltype(&::AsaApi::ICommands::RemoveRconCommand)>,
              "ICommands::RemoveRconCommand");
static_assert(kSame<::AsaApi::ICommands&, decltype(::AsaApi::GetCommands())>, "AsaApi::GetCommands");
// The adapter copies just these three fields into a packet of its own for the handler.
static_assert(kSame<int, decltype(::RCONPacket::Length)> && kSame<int, decltype(::RCONPacket::Id)> &&
                  kSame<int, decltype(::RCONPacket::Type)>,
              "RCONPacket's head is three ints");

// Utilities: the global MessagingManager, the inline blueprint path, the log sinks, the folder.
static_assert(kSame<std::shared_ptr<::MessagingManager>,
                    decltype(std::declval<const ::AsaApi::IApiUtils&>().GetMessagingManager())>,
              "IApiUtils::GetMessagingManager returns the global MessagingManager");
// The call names no object, so it compiles only while the function is static. The FString comes
// back by value, which lets Adopted take over its buffer.
static_assert(kSame<::FString, decltype(::AsaApi::IApiUtils::GetClassBlueprint(static_cast<::UClass*>(nullptr)))>,
              "IApiUtils::GetClassBlueprint(UClass*) is static and returns FString");
static_assert(kSame<::AsaApi::IApiUtils&, decltype(::AsaApi::GetApiUtils())>, "AsaApi::GetApiUtils");
// The adapter returns this same reference to the plugin, so both sides must agree on the vector
// and on spdlog's sink type.
static_assert(kSame<std::vector<spdlog::sink_ptr>&, decltype(::GetLogSinks())>, "GetLogSinks");
static_assert(kSame<std::string, decltype(::AsaApi::Tools::GetCurrentDir())>, "AsaApi::Tools::GetCurrentDir");
// Either form will do, because the adapter fills the colour with a braced list of four floats,
// which suits a constructor and an aggregate alike.
static_assert(std::is_constructible_v<FLinearColor, float, float, float, float> || std::is_aggregate_v<FLinearColor>,
              "FLinearColor from four floats");

}  // namespace
