// The plugin's name and its one logger, held process-wide.
#pragma once

#include <memory>

#include <spdlog/logger.h>

inline constexpr const char kPluginName[] = "Qorvelle";

// The logger as it is now, held by the caller for as long as it keeps the
// result, so a start that replaces it meanwhile never frees it under a line
// being written. Null before the first start.
std::shared_ptr<spdlog::logger> PluginLog();

// Replaces the held logger with a new one named after the plugin over a copy of
// the host's sink list, in the plugin's pattern and flushing on info. The one
// before lives on until its last line is written.
void CreatePluginLog();

// Lets go of the logger, as a library unload would; for tests.
void DropPluginLog();
