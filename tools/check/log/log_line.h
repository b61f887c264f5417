// What a line of the host's log is to a reader: the host's pieces read by the host kit, then the plugin's own lines.
#pragma once

#include <optional>
#include <string_view>

#include "host_lines.h"

#include "grinding/add_item_detour.h"
#include "grinding/grind_rules.h"
#include "settings/settings_loader.h"

// A log line as the plugin's readers tell it (OutcomeOfLoadLine, DetourLineOf, ReadDebugLine), the host's start line
// among another logger's.
struct LogLineRead {
  enum class Kind {
    Blank,
    TooLong,      // longer than a line may be: not read
    Odd,          // not in the host's pattern
    Other,        // another logger's line
    PluginStart,  // the host's line for a start or an update of the plugin
    Host,         // another line of the host's about plugins: a failure, an unload, an update round, the end
    Load,
    Detour,
    Item,
    Plugin,  // another line of the plugin's
  };
  Kind kind = Kind::Blank;
  hostkit::PatternLine parts;  // the pattern's pieces; an odd line's text in its message
  std::optional<LoadOutcome> outcome;
  std::optional<DetourLine> detour;
  std::optional<DebugLineRead> item;
  std::optional<hostkit::HostEvent> host;  // PluginStart and Host

  // Whether what it means depends on the lines before it: the reader takes such lines in order.
  bool InOrder() const {
    return kind == Kind::TooLong || kind == Kind::Odd || kind == Kind::PluginStart || kind == Kind::Host ||
           kind == Kind::Load || kind == Kind::Detour;
  }
};

// One line without its "\n" (a "\r" before it dropped here).
LogLineRead ReadLogLine(std::string_view raw);
