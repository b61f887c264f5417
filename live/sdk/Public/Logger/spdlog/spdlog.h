// The SDK bundles spdlog here; the double hands on the build machine's copy.
#pragma once

#include_next <spdlog/spdlog.h>
