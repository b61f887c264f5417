// The plugin logger: shares the host's sinks, stays out of spdlog's registry, and is swapped atomically.
#include "log/plugin_log.h"

#include <vector>

#include "host/contract/host_api.h"

namespace {

// Created empty at its first use, which is safe against two threads arriving
// together, and destroyed when the library unloads. Every access goes through
// the atomic shared_ptr functions: a start may replace it while items are added.
std::shared_ptr<spdlog::logger>& Holder() {
  static std::shared_ptr<spdlog::logger> holder;
  return holder;
}

}  // namespace

std::shared_ptr<spdlog::logger> PluginLog() { return std::atomic_load(&Holder()); }

void CreatePluginLog() {
  std::shared_ptr<spdlog::logger>& holder = Holder();
  const std::vector<spdlog::sink_ptr> sinks = GetLogSinks();
  auto logger = std::make_shared<spdlog::logger>(kPluginName, sinks.begin(), sinks.end());
  logger->set_pattern("%D %R [%n][%l] %v", spdlog::pattern_time_type::local);
  logger->flush_on(spdlog::level::info);
  std::atomic_store(&holder, std::move(logger));
}

void DropPluginLog() { std::atomic_store(&Holder(), std::shared_ptr<spdlog::logger>()); }
