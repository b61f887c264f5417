// The plugin logger: shares the host's sinks and stays out of spdlog's registry.
#include "shell/plugin_log.h"

#include <vector>

#include "host/host_api.h"

std::shared_ptr<spdlog::logger>& PluginLog() {
  static std::shared_ptr<spdlog::logger> holder;
  return holder;
}

void CreatePluginLog() {
  std::shared_ptr<spdlog::logger>& holder = PluginLog();
  const std::vector<spdlog::sink_ptr> sinks = GetLogSinks();
  holder = std::make_shared<spdlog::logger>(kPluginName, sinks.begin(), sinks.end());
  holder->set_pattern("%D %R [%n][%l] %v", spdlog::pattern_time_type::local);
  holder->flush_on(spdlog::level::info);
}
