// The plugin's name and its one logger, held process-wide.
#pragma once

#include <memory>

#include <spdlog/logger.h>

inline constexpr const char kPluginName[] = "Qorvelle";

// The holder of the plugin logger. Created empty at its first use, which is safe
// against two threads arriving together, and destroyed when the library unloads.
std::shared_ptr<spdlog::logger>& PluginLog();

// Replaces the held logger with a new one named after the plugin over a copy of
// the host's sink list, in the plugin's pattern and flushing on info.
void CreatePluginLog();
