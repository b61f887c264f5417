// The host's lines about plugins, written and read from the same texts.
#include "host_lines.h"

#include <array>
#include <cctype>
#include <utility>

namespace hostkit {

namespace {

constexpr std::array<std::pair<HostPlace, std::string_view>, 5> kPlaces = {{
    {HostPlace::LoadAllPlugins, "(API::PluginManager::LoadAllPlugins) "},
    {HostPlace::ReadPluginInfo, "(API::PluginManager::ReadPluginInfo) "},
    {HostPlace::DetectPluginChanges, "(API::PluginManager::DetectPluginChanges) "},
    {HostPlace::LoadPlugin, "(API::ArkBaseApi::LoadPlugin) "},
    {HostPlace::UnloadPlugin, "(API::ArkBaseApi::UnloadPlugin) "},
}};

constexpr std::string_view kLoaded = "Loaded plugin ";
constexpr std::string_view kReloaded = "Reloaded plugin - ";
constexpr std::string_view kCommandLoaded = "Loaded plugin - ";
constexpr std::string_view kCommandUnloaded = "Unloaded plugin - ";
constexpr std::string_view kPendingHead = "Plugin '";
constexpr std::string_view kPendingMiddle =
    "' has PreventUnloading=true. Update pending - restart the server to apply ";
constexpr std::string_view kOffsetHead = "Failed to get the offset of '";
constexpr std::string_view kBitFieldHead = "Failed to get the bitfield address of '";
constexpr std::string_view kRequestedBy = "'.\nRequested by: plugin ";

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) {
    out += part;
  }
  return out;
}

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

}  // namespace

std::string HostWarning(HostPlace place, std::string_view what) {
  for (const auto& [row_place, head] : kPlaces) {
    if (row_place == place) {
      return Join({head, what});
    }
  }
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
  return Join({kPendingHead, name, kPendingMiddle, name, ".dll.ArkApi."});
}
std::string MissingNameMessage(std::string_view name, bool bit_field, std::string_view plugin) {
  return Join({bit_field ? kBitFieldHead : kOffsetHead, name, kRequestedBy, plugin});
}
bool ContinuesMissingName(std::string_view line) {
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
  static constexpr std::array<Kind, kPlaces.size()> kWarnings = {Kind::StartFailed, Kind::InfoField, Kind::UpdateFailed,
                                                                 Kind::LoadFailed, Kind::UnloadFailed};
  for (std::size_t i = 0; i < kPlaces.size(); ++i) {
    if (StartsWith(message, kPlaces[i].second)) {
      return HostEvent{kWarnings[i], "", std::string(message.substr(kPlaces[i].second.size()))};
    }
  }
  const auto after = [&](std::string_view head) { return std::string(message.substr(head.size())); };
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
    for (std::size_t v = rest.find(" V"); v != std::string_view::npos; v = rest.find(" V", v + 1)) {
      const std::size_t number = v + 2;
      const std::size_t space = rest.find(' ', number);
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
    if (middle != std::string_view::npos) {
      return HostEvent{Kind::UpdatePending,
                       std::string(message.substr(kPendingHead.size(), middle - kPendingHead.size())), ""};
    }
  }
  // In a log the message's second line stands alone, with no pattern before it: the first is read by itself.
  for (const std::string_view head : {kOffsetHead, kBitFieldHead}) {
    const std::size_t end = message.find("'.", head.size());
    if (StartsWith(message, head) && end != std::string_view::npos) {
      const std::size_t by = message.find(kRequestedBy);
      return HostEvent{Kind::MissingName, std::string(message.substr(head.size(), end - head.size())),
                       by == end ? after(message.substr(0, by + kRequestedBy.size())) : ""};
    }
  }
  return std::nullopt;
}

}  // namespace hostkit
