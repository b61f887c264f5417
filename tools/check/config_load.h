// Loading one config.json as the plugin loads it, on the stand-in host, and what stands in its way.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include "scratch_server.h"
#include "verdict.h"

struct LogLine {
  std::string level;
  std::string message;
};

// Keeps the loader's lines for the report, and no more once stopped: the
// decision lines of the items judged after the load would pile up.
class CaptureSink : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::vector<LogLine> lines;
  void Stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (stopped_) {
      return;
    }
    lines.push_back({std::string(spdlog::level::to_string_view(msg.level).data()),
                     std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}

 private:
  bool stopped_ = false;
};

// One file as the plugin loads it: from a server folder, or a file read where it is.
struct Loaded {
  std::string shown;
  std::string server_dir;
  std::string outcome;
  std::string error;
  std::vector<LogLine> lines;
  std::optional<std::string> access_problem;
  FilePositions positions;  // of the entries as loaded
};

// Loads SERVER_DIR's config.json (the working folder when empty), or CONFIG_FILE
// where it is, through a scratch server folder kept in `scratch` when it must.
Loaded Load(std::string server_dir, const std::string& config_file, std::optional<ScratchServer>& scratch);
