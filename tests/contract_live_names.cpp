// The contract as a live build compiles it, in the quick Linux build: with QORVELLE_LIVE every name it declares is
// in qorvelle_contract, and none at global scope, where the real SDK declares its own. A contract header that left
// one of these global would clash with the alias below and fail to build here, not only in the last build.
#include <type_traits>

#include "host/contract/fstring.h"
#include "host/contract/game_functions.h"
#include "host/contract/host_api.h"

#if !defined(QORVELLE_LIVE)
#error "built with QORVELLE_LIVE only"
#endif

// Names the SDK owns globally, each taken here by an alias the contract's own would collide with.
using FString = void;
using BitField = void;
using UClass = void;
using UWorld = void;
using FGenericPlatformStricmp = void;
namespace AsaApi {
using IHooks = void;
using ICommands = void;
using IApiUtils = void;
}  // namespace AsaApi

static_assert(std::is_class_v<qorvelle_contract::FString>, "the contract's FString is in its namespace");
static_assert(std::is_class_v<qorvelle_contract::BitField>, "the contract's BitField is in its namespace");
static_assert(std::is_class_v<qorvelle_contract::AsaApi::IHooks>, "the contract's IHooks is in its namespace");
