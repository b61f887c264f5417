// The plugin's include name for the copy the SDK bundles (the SDK has no <fmt/format.h> of its own).
#pragma once

#include <Logger/spdlog/fmt/fmt.h>
