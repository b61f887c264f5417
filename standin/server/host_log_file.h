// The host's own log file, as the real host writes it: <server dir>/logs/ArkApi_<process id>_<YYYY-MM-DD_hh-mm>.log,
// every line "MM/DD/YY HH:MM [logger][level] message" and CRLF, older parts .1.log (the newest) to .5.log.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/details/log_msg.h>
#include <spdlog/formatter.h>
#include <spdlog/sinks/base_sink.h>

#include "formatted_lines.h"

class HostLogFile : public spdlog::sinks::base_sink<std::mutex>, public standin::FormattedLines {
 public:
  // A new part is begun before a line would take the file past `rotate_at` bytes. `start` is the time in the name
  // (YYYY-MM-DD_hh-mm), now when empty.
  HostLogFile(const std::filesystem::path& server_dir, std::size_t rotate_at, const std::string& start = "");

  // A line of the host's own (its logger's name), as at a plugin's start.
  void HostLine(const std::string& message);
  // A line as a logger of the SDK's spdlog formatted it, written as it comes, as the real host's sink does.
  void FormattedLine(const spdlog::details::log_msg& msg, const std::string& formatted) override;

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;
  // The host formats every line itself: a plugin's pattern changes nothing here.
  void set_pattern_(const std::string& /*pattern*/) override {}
  void set_formatter_(std::unique_ptr<spdlog::formatter> /*formatter*/) override {}

 private:
  void Write(const std::string& line);
  std::filesystem::path Part(int n) const;

  std::filesystem::path base_;  // without ".log"
  std::size_t rotate_at_;
  std::unique_ptr<spdlog::formatter> format_;
  std::ofstream out_;
  std::size_t size_ = 0;
};
