#include "log_line.h"

#include <cstring>

#include "catalogue.h"
#include "host/platform/same_text.h"
#include "log/plugin_log.h"

namespace {

// Where "]" and then `next` first stand from `from` on: the two-byte search of every line, kept to one memchr a "]".
std::size_t BracketBefore(std::string_view text, std::size_t from, char next) {
  const char* const end = text.data() + text.size();
  for (const char* at = text.data() + from; at + 1 < end; ++at) {
    at = static_cast<const char*>(std::memchr(at, ']', static_cast<std::size_t>(end - 1 - at)));
    if (at == nullptr) {
      break;
    }
    if (at[1] == next) {
      return static_cast<std::size_t>(at - text.data());
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<HostLogLine> ParseLogLine(std::string_view text) {
  const auto digits = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  if (text.size() < 18 || !digits(0) || !digits(1) || text[2] != '/' || !digits(3) || !digits(4) || text[5] != '/' ||
      !digits(6) || !digits(7) || text[8] != ' ' || !digits(9) || !digits(10) || text[11] != ':' || !digits(12) ||
      !digits(13) || text[14] != ' ' || text[15] != '[') {
    return std::nullopt;
  }
  const std::size_t logger_end = BracketBefore(text, 16, '[');
  if (logger_end == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t level_end = BracketBefore(text, logger_end + 2, ' ');
  if (level_end == std::string_view::npos) {
    return std::nullopt;
  }
  HostLogLine line;
  line.stamp = text.substr(0, 14);
  line.logger = text.substr(16, logger_end - 16);
  line.message = text.substr(level_end + 2);
  return line;
}

LogLineRead ReadLogLine(std::string_view raw) {
  using Kind = LogLineRead::Kind;
  LogLineRead read;
  if (raw.size() > kMaxLine) {
    read.kind = Kind::TooLong;
    return read;
  }
  if (!raw.empty() && raw.back() == '\r') {
    raw.remove_suffix(1);
  }
  if (raw.empty()) {
    return read;
  }
  const std::optional<HostLogLine> line = ParseLogLine(raw);
  if (!line) {
    read.kind = Kind::Odd;
    read.parts.message = raw;
    return read;
  }
  read.parts = *line;
  if (!SameText(line->logger, kPluginName)) {
    read.host = hostkit::ReadHostLine(line->message);
    using Event = hostkit::HostEvent::Kind;
    // The host's line for a start or an update that recorded this plugin, by the name the host's own reader gives.
    const bool start = read.host && (read.host->kind == Event::Started || read.host->kind == Event::Updated) &&
                       read.host->name == kPluginName;
    read.kind = start ? Kind::PluginStart : Kind::Other;
    // Lines that name another plugin are that plugin's business; a warning names none, and its place among the
    // lines tells whose it is.
    if (read.kind == Kind::Other && read.host &&
        (read.host->name.empty() || read.host->name == kPluginName || read.host->kind == Event::MissingName)) {
      read.kind = Kind::Host;
    }
  } else if ((read.item = ReadDebugLine(line->message))) {
    // Nearly every line of the plugin's is an item line; no load or detour line reads as one.
    read.kind = Kind::Item;
  } else if ((read.outcome = OutcomeOfLoadLine(line->message))) {
    read.kind = Kind::Load;
  } else if ((read.detour = DetourLineOf(line->message))) {
    read.kind = Kind::Detour;
  } else {
    read.kind = Kind::Plugin;
  }
  return read;
}
