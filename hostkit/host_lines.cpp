// The host's lines about plugins, written and read from the same texts.
#include "host_lines.h"

#include <array>
#include <cctype>
#include <cstring>
#include <utility>

namespace hostkit {

namespace {

// Read in both directions: HostWarning looks up the head by place, and ReadHostLine finds the row
// by the head and cuts it off. The space that ends each head belongs to it, so the what starts
// right after. ReadHostLine pairs its kinds with these rows by index, so a row moved or added here
// needs the same change there.
constexpr std::array<std::pair<HostPlace, std::string_view>, 5> kPlaces = {{
    {HostPlace::LoadAllPlugins, "(API::PluginManager::LoadAllPlugins) "},
    {HostPlace::ReadPluginInfo, "(API::PluginManager::ReadPluginInfo) "},
    {HostPlace::DetectPluginChanges, "(API::PluginManager::DetectPluginChanges) "},
    {HostPlace::LoadPlugin, "(API::ArkBaseApi::LoadPlugin) "},
    {HostPlace::UnloadPlugin, "(API::ArkBaseApi::UnloadPlugin) "},
}};

// This text also begins kCommandLoaded, so a reader has to try the longer one first.
constexpr std::string_view kLoaded = "Loaded plugin ";
constexpr std::string_view kReloaded = "Reloaded plugin - ";
constexpr std::string_view kCommandLoaded = "Loaded plugin - ";
constexpr std::string_view kCommandUnloaded = "Unloaded plugin - ";
constexpr std::string_view kPendingHead = "Plugin '";
constexpr std::string_view kPendingMiddle =
    "' has PreventUnloading=true. Update pending - restart the server to apply ";
constexpr std::string_view kOffsetHead = "Failed to get the offset of '";
constexpr std::string_view kBitFieldHead = "Failed to get the bitfield address of '";
// Starts with the three characters that close the message's first line (quote, full stop, line
// break). ContinuesMissingName skips exactly these three, so a change to them must be made there
// too.
constexpr std::string_view kRequestedBy = "'.\nRequested by: plugin ";

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) {
    out += part;
  }
  return out;
}

// substr stops at the end of the text, so a text shorter than the head compares unequal and needs
// no length check.
bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Where "]" and then `next` first stand from `from` on: the two-byte search of every line, kept to one memchr a "]".
std::size_t BracketBefore(std::string_view text, std::size_t from, char next) {
  const char* const end = text.data() + text.size();
  for (const char* at = text.data() + from; at + 1 < end; ++at) {
    // The last byte is left out of the search, so at[1] below always lies inside the text. After a
    // "]" with the wrong follower the loop moves on by one byte only, so in "]] " the second
    // bracket is still found.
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

std::optional<PatternLine> ReadPatternLine(std::string_view text) {
  const auto digits = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '9'; };
  // 18 is the fixed 16 characters up to the "[" plus the shortest "][", and it keeps every index
  // tested here in range. Only the form is checked, not the values: 99/99/99 99:99 passes.
  if (text.size() < 18 || !digits(0) || !digits(1) || text[2] != '/' || !digits(3) || !digits(4) || text[5] != '/' ||
      !digits(6) || !digits(7) || text[8] != ' ' || !digits(9) || !digits(10) || text[11] != ':' || !digits(12) ||
      !digits(13) || text[14] != ' ' || text[15] != '[') {
    return std::nullopt;
  }
  const std::size_t logger_end = BracketBefore(text, 16, '[');
  if (logger_end == std::string_view::npos) {
    return std::nullopt;
  }
  // The two skipped characters are the "][" itself. In "01/02/24 10:20 [API][info] Hi" logger_end
  // is 19, the search goes on from 21, level_end is 25 and the message starts at 27.
  const std::size_t level_end = BracketBefore(text, logger_end + 2, ' ');
  if (level_end == std::string_view::npos) {
    return std::nullopt;
  }
  // The pieces are views into the caller's text, so that text must outlive them. The level is
  // passed over and not kept.
  PatternLine line;
  line.stamp = text.substr(0, 14);
  line.logger = text.substr(16, logger_end - 16);
  line.message = text.substr(level_end + 2);
  return line;
}

std::string HostWarning(HostPlace place, std::string_view what) {
  for (const auto& [row_place, head] : kPlaces) {
    if (row_place == place) {
      return Join({head, what});
    }
  }
  // A place without a row gives the what alone, with no head.
  return std::string(what);
}

std::string LoadedPluginLine(std::string_view name, std::string_view version, std::string_view description) {
  return Join({kLoaded, name, " V", version, " (", description, ")"});
}
std::string ReloadedPluginLine(std::string_view name) { return Join({kReloaded, name}); }
std::string CommandLoadedLine(std::string_view name) { return Join({kCommandLoaded, name}); }
std::string CommandUnloadedLine(std::string_view name) { return Join({kCommandUnloaded, name}); }
std::string MissingDependencyLine(std::string_view name, std::string_view dependency) {
  return Join({"'", name, "' is missing a required plugin dependency: '", dependency,
               "'. The plugin may not function correctly"});
}
std::string UpdatePendingLine(std::string_view name) {
  // The name goes in twice, in the quotes and as the start of the file name; ReadHostLine takes it
  // back from the quotes.
  return Join({kPendingHead, name, kPendingMiddle, name, ".dll.ArkApi."});
}
std::string MissingNameMessage(std::string_view name, bool bit_field, std::string_view plugin) {
  return Join({bit_field ? kBitFieldHead : kOffsetHead, name, kRequestedBy, plugin});
}
bool ContinuesMissingName(std::string_view line) {
  // A line that stops right after the head, with no plugin named, does not count.
  return StartsWith(line, kRequestedBy.substr(3)) && line.size() > kRequestedBy.size() - 3;
}
std::string HookNameMissingLine(std::string_view plugin, std::string_view name) {
  return Join({"[", plugin, "] ", name, " does not exist"});
}
std::string HookFailedLine(std::string_view plugin, std::string_view name) {
  return Join({"[", plugin, "] Hook failed for ", name});
}
std::string LoadFailedReply(std::string_view what) { return Join({"Failed to load plugin - ", what}); }
std::string UnloadFailedReply(std::string_view what) { return Join({"Failed to unload plugin - ", what}); }
std::string AlreadyLoadedWhat(std::string_view name) { return Join({"Plugin ", name, " was already loaded"}); }
std::string NotLoadedWhat(std::string_view name) { return Join({"Plugin ", name, " is not loaded"}); }
std::string NewerApiWhat(std::string_view name) { return Join({"Plugin ", name, " requires newer API version!"}); }
std::string DllNotLoadedWhat(std::string_view name) {
  return Join({"Plugin ", name, ": ", name, ".dll could not be loaded"});
}

std::optional<HostEvent> ReadHostLine(std::string_view message) {
  using Kind = HostEvent::Kind;
  // In the order of kPlaces, one kind a row; the array's size follows the table, but the order
  // must be kept by hand.
  static constexpr std::array<Kind, kPlaces.size()> kWarnings = {Kind::StartFailed, Kind::InfoField, Kind::UpdateFailed,
                                                                 Kind::LoadFailed, Kind::UnloadFailed};
  for (std::size_t i = 0; i < kPlaces.size(); ++i) {
    if (StartsWith(message, kPlaces[i].second)) {
      return HostEvent{kWarnings[i], "", std::string(message.substr(kPlaces[i].second.size()))};
    }
  }
  // Cuts by length alone and does not look at what it cuts, so each caller first makes sure that
  // the message begins with the head.
  const auto after = [&](std::string_view head) { return std::string(message.substr(head.size())); };
  // Must come before the kLoaded test: "Loaded plugin - X" begins with that head too, and would be
  // read there as a start without a version and dropped.
  if (StartsWith(message, kCommandLoaded)) {
    return HostEvent{Kind::CommandLoaded, after(kCommandLoaded), ""};
  }
  if (StartsWith(message, kCommandUnloaded)) {
    return HostEvent{Kind::CommandUnloaded, after(kCommandUnloaded), ""};
  }
  if (StartsWith(message, kReloaded)) {
    return HostEvent{Kind::Updated, after(kReloaded), ""};
  }
  if (StartsWith(message, kLoaded)) {
    // The name runs to the first " V<version> (": the version is a number the host formats, and the description
    // after it may hold anything, " (" and " V" among it.
    const std::string_view rest = message.substr(kLoaded.size());
    if (rest.empty() || rest.back() != ')') {
      return std::nullopt;
    }
    // A name may hold " V" itself. For "My V2 V1.5 (x)" the first hit is at 2, but its number is
    // followed by " V" and not " (", so the search goes on; the hit at 5 fits and the name is "My
    // V2".
    for (std::size_t v = rest.find(" V"); v != std::string_view::npos; v = rest.find(" V", v + 1)) {
      const std::size_t number = v + 2;
      const std::size_t space = rest.find(' ', number);
      // The minus sign lets a negative version through. The cast is needed because isdigit is
      // undefined for a negative char.
      const bool numeric =
          number < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[number])) != 0 || rest[number] == '-');
      if (numeric && space != std::string_view::npos && rest.substr(space, 2) == " (") {
        return HostEvent{Kind::Started, std::string(rest.substr(0, v)), ""};
      }
    }
    return std::nullopt;
  }
  if (message == kLoadedAllPlugins) {
    return HostEvent{Kind::AllLoaded, "", ""};
  }
  if (message == kSavingWorld) {
    return HostEvent{Kind::SavingWorld, "", ""};
  }
  if (StartsWith(message, kPendingHead)) {
    const std::size_t middle = message.find(kPendingMiddle);
    // Without the middle part the message falls through to the tests below, whose heads it cannot
    // match, and ends as no event.
    if (middle != std::string_view::npos) {
      return HostEvent{Kind::UpdatePending,
                       std::string(message.substr(kPendingHead.size(), middle - kPendingHead.size())), ""};
    }
  }
  // In a log the message's second line stands alone, with no pattern before it: the first is read by itself.
  for (const std::string_view head : {kOffsetHead, kBitFieldHead}) {
    // Searching before the head is tested does no harm: find from a place past the end just
    // returns npos.
    const std::size_t end = message.find("'.", head.size());
    if (StartsWith(message, head) && end != std::string_view::npos) {
      const std::size_t by = message.find(kRequestedBy);
      // When the first "'." also opens kRequestedBy, both lines came in one message and the rest
      // is the plugin: "...offset of 'A.B'.", a line break and "Requested by: plugin P" give the
      // name A.B and the what P. With the first line alone, by is npos, never equal to end here,
      // and the what stays empty.
      return HostEvent{Kind::MissingName, std::string(message.substr(head.size(), end - head.size())),
                       by == end ? after(message.substr(0, by + kRequestedBy.size())) : ""};
    }
  }
  return std::nullopt;
}

}  // namespace hostkit
