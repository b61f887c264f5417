// The host's pattern of a log line, and its line for a start of the plugin.
#pragma once

#include <optional>
#include <string_view>

struct HostLogLine {
  std::string_view stamp;  // MM/DD/YY HH:MM
  std::string_view logger;
  std::string_view message;
};

// "MM/DD/YY HH:MM [logger][level] message", the host's pattern; none for a line of another form.
std::optional<HostLogLine> ParseLogLine(std::string_view text);

// The host's "Loaded plugin Qorvelle V..." at a start, or "Reloaded plugin - Qorvelle" after an update.
bool IsPluginStart(std::string_view host_message);
