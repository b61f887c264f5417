// Writing qorvelle-host's lines, remembering a failed write.
#include "output.h"

#include <cstdio>

#include <spdlog/pattern_formatter.h>

#include "host_lines.h"

namespace {

// Cleared by the first write to standard output that fails.
bool stdout_ok = true;

}  // namespace

void WriteLine(const std::string& line) {
  // Text and newline go out in one fwrite, so another thread's output cannot land between them.
  std::string out = line;
  out.push_back('\n');
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    stdout_ok = false;
  }
}

// Flushes first, so a failure of output still in the buffer counts too. Nothing sets stdout_ok
// back to true.
bool StdoutWritten() { return stdout_ok && std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }

namespace {

void WriteWithoutEnd(std::string line) {
  // The formatter ends its lines itself and WriteLine adds a newline, so "text\r\n" is cut to
  // "text" first.
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.pop_back();
  }
  WriteLine(line);
}

}  // namespace

StdoutSink::StdoutSink() { formatter_ = std::make_unique<spdlog::pattern_formatter>(hostkit::kHostPattern); }

void StdoutSink::sink_it_(const spdlog::details::log_msg& msg) {
  spdlog::memory_buf_t buffer;
  formatter_->format(msg, buffer);
  WriteWithoutEnd(std::string(buffer.data(), buffer.size()));
}

void StdoutSink::FormattedLine(const spdlog::details::log_msg& /*msg*/, const std::string& formatted) {
  // base_sink locks mutex_ before it calls sink_it_, but this method is called directly and has to
  // lock for itself.
  const std::lock_guard<std::mutex> lock(mutex_);
  WriteWithoutEnd(formatted);
}

void StdoutSink::flush_() { std::fflush(stdout); }
