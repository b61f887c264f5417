// A log sink that keeps every line it receives, for tests to assert on.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <spdlog/details/log_msg.h>
#include <spdlog/sinks/base_sink.h>

#include "formatted_lines.h"

class RecordingSink : public spdlog::sinks::base_sink<std::mutex>, public standin::FormattedLines {
 public:
  struct Line {
    spdlog::level::level_enum level;
    std::string message;    // the payload as the logger formatted it
    std::string formatted;  // the whole line in the sink's pattern, without its end of line
  };

  std::vector<Line> Lines() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  // Each line as "level: message", the form most tests compare.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const Line& line : Lines()) {
      out.push_back(std::string(spdlog::level::to_string_view(line.level).data()) + ": " + line.message);
    }
    return out;
  }
  void Clear() {
    const std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }
  int Flushes() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return flushes_;
  }
  void FormattedLine(const spdlog::details::log_msg& msg, const std::string& formatted) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    Keep(msg, formatted);
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t buffer;
    formatter_->format(msg, buffer);
    Keep(msg, std::string(buffer.data(), buffer.size()));
  }
  void flush_() override { ++flushes_; }

 private:
  void Keep(const spdlog::details::log_msg& msg, std::string formatted) {
    while (!formatted.empty() && (formatted.back() == '\n' || formatted.back() == '\r')) {
      formatted.pop_back();
    }
    lines_.push_back(Line{msg.level, std::string(msg.payload.data(), msg.payload.size()), std::move(formatted)});
  }

  std::vector<Line> lines_;
  int flushes_ = 0;
};
