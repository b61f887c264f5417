// The host's log sinks, of the spdlog it bundles (0.16.2 with fmt 4.1 in the SDK; here the build machine's).
#pragma once

#include <vector>

#include "../API/Base.h"
#include "spdlog/spdlog.h"

ARK_API std::vector<spdlog::sink_ptr>& GetLogSinks();
