// The host's own log lines about plugins, as its logger writes them, and their reading: one copy for the stand-in
// that writes them and for the tool that reads a server's log back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hostkit {

// The name of the host's own logger, in "[API][info] ...".
inline constexpr char kHostLogger[] = "API";
// The spdlog pattern of every line of the host's log: "MM/DD/YY HH:MM [logger][level] message".
inline constexpr char kHostPattern[] = "%D %R [%n][%l] %v";

// A line of the host's log in kHostPattern's pieces.
struct PatternLine {
  std::string_view stamp;  // MM/DD/YY HH:MM
  std::string_view logger;
  std::string_view message;
};
// The pieces of a line written in kHostPattern; none for a line of another form. The logger runs to the first "][",
// the level to the first "] " after it, and the message is the rest.
std::optional<PatternLine> ReadPatternLine(std::string_view text);

// The host's API version, which a plugin's MinApiVersion may not pass (0 asks for none).
inline constexpr float kHostApiVersion = 2.03F;
inline constexpr char kHostApiVersionText[] = "2.03";

// Where a host warning comes from: its "(API::...)" head.
enum class HostPlace {
  LoadAllPlugins,       // a server start
  ReadPluginInfo,       // a field of PluginInfo.json of another kind
  DetectPluginChanges,  // an automatic update
  LoadPlugin,           // plugins.load
  UnloadPlugin,         // plugins.unload
};

// "(API::PluginManager::LoadAllPlugins) <what>" and the rest.
std::string HostWarning(HostPlace place, std::string_view what);

// "Loaded plugin <name> V<version> (<description>)": a start that recorded the plugin.
std::string LoadedPluginLine(std::string_view name, std::string_view version, std::string_view description);
// "Reloaded plugin - <name>": an automatic update that recorded the new one.
std::string ReloadedPluginLine(std::string_view name);
// "Loaded plugin - <name>" and "Unloaded plugin - <name>": plugins.load and plugins.unload.
std::string CommandLoadedLine(std::string_view name);
std::string CommandUnloadedLine(std::string_view name);
inline constexpr char kLoadedAllPlugins[] = "Loaded all plugins";
inline constexpr char kSavingWorld[] = "Saving world before reloading plugins";
inline constexpr char kWorldSaved[] = "World saved.";
// The error after "Loaded all plugins" for each dependency no recorded plugin meets.
std::string MissingDependencyLine(std::string_view name, std::string_view dependency);
// The warning for an update that waits for a restart.
std::string UpdatePendingLine(std::string_view name);
// The critical message of a name the host's offsets lack, two lines in one: "Failed to get the offset of '<name>'."
// (or "... the bitfield address of ...") and "Requested by: plugin <plugin>".
std::string MissingNameMessage(std::string_view name, bool bit_field, std::string_view plugin);
// Whether a line of a log is that message's second line, "Requested by: plugin <plugin>".
bool ContinuesMissingName(std::string_view line);
// SetHook's lines, with HooksDoNotThrow and on a failed attach: "[<plugin>] <name> does not exist",
// "[<plugin>] Hook failed for <name>".
std::string HookNameMissingLine(std::string_view plugin, std::string_view name);
std::string HookFailedLine(std::string_view plugin, std::string_view name);

// The console's and RCON's replies to plugins.load and plugins.unload.
inline constexpr char kLoadSucceeded[] = "Successfully loaded plugin";
inline constexpr char kUnloadSucceeded[] = "Successfully unloaded plugin";
inline constexpr char kPluginNotFound[] = "Plugin not found";
std::string LoadFailedReply(std::string_view what);
std::string UnloadFailedReply(std::string_view what);
// The whats the host throws itself.
std::string AlreadyLoadedWhat(std::string_view name);
std::string NotLoadedWhat(std::string_view name);
inline constexpr char kUnloadingDisabledWhat[] = "unloading is disabled (PreventUnloading=true)";
std::string NewerApiWhat(std::string_view name);
// The stand-in's own what for a DLL it cannot load: the host's own text is not known here.
std::string DllNotLoadedWhat(std::string_view name);

// What a line of the host's logger says about a plugin, for a reader of the log.
struct HostEvent {
  enum class Kind {
    Started,          // Loaded plugin NAME V...: recorded at a start or by plugins.load's start
    Updated,          // Reloaded plugin - NAME
    CommandLoaded,    // Loaded plugin - NAME
    CommandUnloaded,  // Unloaded plugin - NAME
    StartFailed,      // (API::PluginManager::LoadAllPlugins) WHAT
    UpdateFailed,     // (API::PluginManager::DetectPluginChanges) WHAT
    LoadFailed,       // (API::ArkBaseApi::LoadPlugin) WHAT
    UnloadFailed,     // (API::ArkBaseApi::UnloadPlugin) WHAT
    InfoField,        // (API::PluginManager::ReadPluginInfo) WHAT
    AllLoaded,        // Loaded all plugins
    SavingWorld,      // Saving world before reloading plugins: an update round unloads next
    UpdatePending,    // PreventUnloading=true. Update pending ...
    MissingName,      // the critical line before the process ends
  };
  Kind kind;
  std::string name;  // the plugin, where the line names it; the missing name for MissingName
  std::string what;  // a warning's what; for MissingName, the plugin that asked, when the message says
};
// The event of a message of the host's logger; none for a line that is not one of these. A warning names no plugin:
// which one failed is the reader's to tell from the order of the lines.
std::optional<HostEvent> ReadHostLine(std::string_view message);

}  // namespace hostkit
