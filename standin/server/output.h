// qorvelle-host's standard output: every line written whole and flushed, and the host's log sink on it.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include "formatted_lines.h"

// One line and its end, flushed at once.
void WriteLine(const std::string& line);
// False once a write to standard output has failed.
bool StdoutWritten();

// The host's one shared sink: each line as its formatter makes it, on standard output.
class StdoutSink : public spdlog::sinks::base_sink<std::mutex>, public standin::FormattedLines {
 public:
  // Always in the host's pattern: a plugin's logger that sets its own on the shared sink would leave the sink a
  // formatter made in the plugin's module, whose code is gone once the host frees the module.
  StdoutSink();
  void FormattedLine(const spdlog::details::log_msg& msg, const std::string& formatted) override;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;
  void set_pattern_(const std::string& /*pattern*/) override {}
  void set_formatter_(std::unique_ptr<spdlog::formatter> /*formatter*/) override {}
};
