// What qorvelle-check asks of the host it is linked with, beyond the contract's own functions: a game string of any
// units (NULs included, which the contract's constructors stop at). The tool links its own host (tool_host.cpp); the
// tests of its pieces link these over the checking stand-in (tool_host_standin.cpp).
#pragma once

#include <string>

#include "host/contract/host_api.h"

// A game string of exactly these units; the caller owns it.
FString ToolHostString(const std::u16string& units);
