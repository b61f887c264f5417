// The plugin's name and its one logger, held process-wide.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <spdlog/logger.h>

inline constexpr const char kPluginName[] = "Qorvelle";

// A line of the plugin's that begins with its name, without the name; for the readers of its lines.
inline std::optional<std::string_view> AfterPluginName(std::string_view message) {
  const std::string_view name = kPluginName;
  if (message.substr(0, name.size()) != name) {
    return std::nullopt;
  }
  return message.substr(name.size());
}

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
