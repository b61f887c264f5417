// The host's log file: its name, its pattern with CRLF, and its rotation, for tests that read a server's log back.
#include "host_log_file.h"

#include <chrono>
#include <ctime>

#include <spdlog/pattern_formatter.h>

#include "host_lines.h"
#include "program.h"
#include "utf8_path.h"

namespace {

constexpr int kOlderParts = 5;

}  // namespace

HostLogFile::HostLogFile(const std::filesystem::path& server_dir, std::size_t rotate_at, const std::string& start)
    : rotate_at_(rotate_at),
      format_(std::make_unique<spdlog::pattern_formatter>(hostkit::kHostPattern, spdlog::pattern_time_type::local,
                                                          "\r\n")) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  // Made once, before the plugin runs a thread of its own.
  const std::tm local = *std::localtime(&now);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M", &local);
  std::filesystem::create_directories(server_dir / "logs");
  base_ = server_dir / "logs" / ("ArkApi_" + std::to_string(ProcessId()) + "_" + (start.empty() ? stamp : start));
  out_.open(Part(0), std::ios::binary | std::ios::app);
}

std::filesystem::path HostLogFile::Part(int n) const {
  std::filesystem::path path = base_;
  if (n > 0) {
    // Appended piece by piece, not "." + string: GCC 12's -Wrestrict misreads that form in C++20.
    path += ".";
    path += std::to_string(n);
  }
  path += ".log";
  return path;
}

void HostLogFile::HostLine(const std::string& message) {
  const std::lock_guard<std::mutex> lock(mutex_);
  sink_it_(spdlog::details::log_msg(hostkit::kHostLogger, spdlog::level::info, message));
}

void HostLogFile::FormattedLine(const spdlog::details::log_msg& /*msg*/, const std::string& formatted) {
  const std::lock_guard<std::mutex> lock(mutex_);
  Write(formatted);
}

void HostLogFile::sink_it_(const spdlog::details::log_msg& msg) {
  spdlog::memory_buf_t buffer;
  format_->format(msg, buffer);
  Write(std::string(buffer.data(), buffer.size()));
}

void HostLogFile::Write(const std::string& line) {
  if (size_ > 0 && size_ + line.size() > rotate_at_) {
    out_.close();
    std::error_code ignored;
    std::filesystem::remove(Part(kOlderParts), ignored);
    for (int n = kOlderParts - 1; n >= 0; --n) {
      std::filesystem::rename(Part(n), Part(n + 1), ignored);
    }
    out_.open(Part(0), std::ios::binary | std::ios::trunc);
    size_ = 0;
  }
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.flush();
  size_ += line.size();
}

void HostLogFile::flush_() { out_.flush(); }
