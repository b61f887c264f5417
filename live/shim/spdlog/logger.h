// The plugin's include name for the copy the SDK bundles (the SDK has no <spdlog/logger.h> of its own).
#pragma once

#include <Logger/spdlog/logger.h>
