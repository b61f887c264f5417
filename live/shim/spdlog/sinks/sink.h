// The plugin's include name for the copy the SDK bundles (the SDK has no <spdlog/sinks/sink.h> of its own).
#pragma once

#include <Logger/spdlog/sinks/sink.h>
