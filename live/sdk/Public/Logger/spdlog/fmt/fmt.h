// The SDK bundles fmt here (4.1, header-only); the double hands on the build machine's copy.
#pragma once

#include_next <fmt/format.h>
#include_next <fmt/xchar.h>
