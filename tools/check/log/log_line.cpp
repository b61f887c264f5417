#include "log/log_line.h"

#include "host/platform/same_text.h"
#include "judge/catalogue.h"
#include "log/plugin_log.h"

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
  const std::optional<hostkit::PatternLine> line = hostkit::ReadPatternLine(raw);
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
