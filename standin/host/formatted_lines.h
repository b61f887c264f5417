// A host sink that also takes a plugin's line as the plugin's own logger formatted it. A logger of the SDK's spdlog
// formats each line itself and hands its sinks the finished text, which a real host's sink writes as it comes; the
// sinks here are the build machine's spdlog, which format a line themselves, so the SDK's double gives those that
// can take it the finished text this way, and the rest the line's parts.
#pragma once

#include <string>

#include <spdlog/details/log_msg.h>

namespace standin {

class FormattedLines {
 public:
  virtual ~FormattedLines() = default;
  // `msg` holds the line's logger, level and text; `formatted` the whole line, its end of line included.
  virtual void FormattedLine(const spdlog::details::log_msg& msg, const std::string& formatted) = 0;
};

}  // namespace standin
