// The full path of the plugin's own module file, as the host identifies plugins by it.
#pragma once

#include "host/contract/fstring.h"

// A new FString owned by the caller.
FString GetOwnModulePath();
