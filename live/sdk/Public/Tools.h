// The host's tools: the one the plugin calls.
#pragma once

#include <string>

#include "API/Base.h"

namespace AsaApi::Tools {

// Which folder this is, the SDK does not say.
ARK_API std::string GetCurrentDir();

}  // namespace AsaApi::Tools
