// The plugin's own loader on a fresh stand-in host, its lines captured, and why a file would not be found.
#include "config_load.h"

#include <filesystem>
#include <fstream>

#include "grinding/grind_rules.h"
#include "log/plugin_log.h"
#include "settings/settings_loader.h"
#include "standin.h"

namespace {

// Why the plugin would find no usable file here, when it would not.
std::optional<std::string> AccessProblem(const std::filesystem::path& file) {
  // not_found is tested before the error code, because a missing file can set both and deserves
  // the plainer message.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  const std::string name = file.generic_u8string();
  if (status.type() == std::filesystem::file_type::not_found) {
    return "there is no file at " + name;
  }
  if (error) {
    return name + " cannot be looked at: " + error.message();
  }
  if (status.type() == std::filesystem::file_type::directory) {
    return name + " is a folder, not a file";
  }
  if (status.type() != std::filesystem::file_type::regular) {
    return name + " is not a regular file (a FIFO, a device or a socket)";
  }
  // The type says nothing about permission, so the file is opened once to find out.
  if (!std::ifstream(file, std::ios::binary).is_open()) {
    return name + " is there but cannot be read (no read permission?)";
  }
  return std::nullopt;
}

}  // namespace

// Settles which folder the host should report as its current directory, then resets the host,
// wires up the log and runs the loader, in that order. A loader exception ends up in the result
// instead of reaching the caller.
Loaded Load(std::string server_dir, const std::string& config_file, std::optional<ScratchServer>& scratch) {
  Loaded loaded;
  std::filesystem::path shown;
  if (!config_file.empty()) {
    shown = std::filesystem::u8path(config_file);
    // Normalised first, because a "." or ".." left in the path would count as a level in the
    // parent steps below.
    const std::filesystem::path absolute = std::filesystem::absolute(shown).lexically_normal();
    // Four steps up from /srv/ArkApi/Plugins/Qorvelle/config.json give /srv, and the rest of the
    // path then equals the expected one. Any other location goes through a scratch server.
    const std::filesystem::path in_place = absolute.parent_path().parent_path().parent_path().parent_path();
    // Where it already lies where the plugin looks, it is read there.
    if (absolute.lexically_relative(in_place).generic_u8string() == "ArkApi/Plugins/Qorvelle/config.json") {
      server_dir = in_place.generic_u8string();
    } else {
      // Built in the caller's optional, so the scratch folder outlives this call.
      scratch.emplace(shown);
      server_dir = scratch->Dir().generic_u8string();
    }
  } else {
    server_dir = server_dir.empty() ? std::filesystem::current_path().generic_u8string()
                                    : std::filesystem::absolute(std::filesystem::u8path(server_dir)).generic_u8string();
    shown = std::filesystem::u8path(server_dir) / "ArkApi/Plugins/Qorvelle/config.json";
  }
  loaded.shown = shown.generic_u8string();
  loaded.server_dir = server_dir;
  // Checks the path the user named, not the scratch folder, so that messages speak of the user's
  // own file.
  loaded.access_problem = AccessProblem(shown);

  standin::Reset();
  standin::SetRecording(false);
  standin::SetCurrentDir(server_dir);
  auto sink = std::make_shared<CaptureSink>();
  // The sink has to be in the host's list before CreatePluginLog, which builds the logger over
  // those sinks.
  standin::LogSinks().push_back(sink);
  CreatePluginLog();
  {
    const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
    // Back to defaults, so that settings from an earlier load in the same process cannot show up
    // in this result.
    grind_settings = GrindSettings{};
  }
  loaded.outcome = "loaded";
  try {
    LoadSettings();
  } catch (const std::exception& e) {
    loaded.outcome = "failed";
    loaded.error = e.what();
  }
  // The loader does not throw for a missing file; a warning as the very first line is taken as the
  // sign of it.
  if (!sink->lines.empty() && sink->lines[0].level == "warning" && loaded.outcome == "loaded") {
    loaded.outcome = "not found";
  }
  sink->Stop();
  loaded.lines = sink->lines;
  // Positions are taken for a successful load alone; otherwise they stay empty.
  if (loaded.outcome == "loaded") {
    loaded.positions = PositionsIn(settings_document);
  }
  return loaded;
}
