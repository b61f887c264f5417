// The plugin's own loader on a fresh host, and the lines it writes for that load.
#include "file/config_load.h"

#include <filesystem>

#include "utf8_path.h"

// Runs the plugin's loader on one config file and gathers what the output needs from that single
// result: log lines, entry positions and, when the file could not be read, a hint. Load picks the
// path, calls the loader once and derives the rest; OutcomeName and AccessProblem only put the
// outcome into words.
const char* OutcomeName(LoadOutcome outcome) {
  switch (outcome) {
    case LoadOutcome::Loaded: return "loaded";
    case LoadOutcome::Missing: return "not found";
    case LoadOutcome::Unreadable: return "unreadable";
    case LoadOutcome::Failed: break;
  }
  return "failed";
}

// Meant for a Missing or Unreadable outcome: whatever is not Missing is worded as unreadable, with
// the loader's own problem text.
std::string AccessProblem(const Loaded& loaded) {
  if (loaded.load.outcome == LoadOutcome::Missing) {
    return "there is no file at " + loaded.shown;
  }
  return loaded.shown + " cannot be read (" + loaded.load.problem + ")";
}

Loaded Load(const std::string& server_dir, const std::string& config_file) {
  Loaded loaded;
  std::filesystem::path file;
  if (!config_file.empty()) {
    file = PathFromUtf8(config_file);
    loaded.shown = config_file;
  } else {
    // The folder is made absolute, so the shown path names it in full even when the argument was
    // relative or left out.
    const std::string dir = server_dir.empty() ? GenericUtf8(std::filesystem::current_path())
                                               : GenericUtf8(std::filesystem::absolute(PathFromUtf8(server_dir)));
    loaded.shown = ConfigPathIn(dir);
    file = PathFromUtf8(loaded.shown);
  }
  loaded.load = LoadSettingsFrom(file, true);
  const bool absent = loaded.load.outcome == LoadOutcome::Missing || loaded.load.outcome == LoadOutcome::Unreadable;
  std::error_code error;
  // With an error_code, a path that cannot be queried counts as no directory instead of throwing.
  if (absent && !config_file.empty() && std::filesystem::is_directory(file, error)) {
    loaded.hint = "did you mean --server-dir " + config_file + "?";
  } else if (absent && config_file.empty() && server_dir.empty()) {
    // A double-click runs the tool in its own folder, not in a server's.
    loaded.hint =
        "this folder is no server's: give --server-dir and the folder of the server's executable "
        "(ShooterGame/Binaries/Win64 in an install), or --config and the file";
  }

  for (const LoadLine& line : LoadLines(loaded.load)) {
    const auto level = spdlog::level::to_string_view(line.level);
    loaded.lines.push_back({std::string(level.data(), level.size()), line.message});
  }
  if (loaded.load.outcome == LoadOutcome::Loaded) {
    loaded.positions = loaded.load.positions;
  }
  return loaded;
}
