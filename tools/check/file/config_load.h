// Loading one config.json with the plugin's own loader, its lines as the plugin writes them.
#pragma once

#include <string>
#include <vector>

#include "judge/verdict.h"
#include "settings/settings_loader.h"

struct LogLine {
  std::string level;
  std::string message;
};

// One file as the plugin loads it, from the one read the loader made.
// NOLINTNEXTLINE(bugprone-exception-escape): only the library's document may throw on construction, as in SettingsLoad.
struct Loaded {
  std::string shown;  // the file's name as the administrator gave it
  SettingsLoad load;
  std::vector<LogLine> lines;  // the plugin's own lines for this load
  FilePositions positions;     // of the entries as loaded
  std::string hint;            // how to name the server's file instead, when the file is not there to read

  bool Fails() const { return load.outcome == LoadOutcome::Failed; }
  Judged Judging() const { return {load.lists, positions, Fails()}; }
};

// "loaded", "not found", "unreadable", "failed": the outcome's name in the output.
const char* OutcomeName(LoadOutcome outcome);

// Why the plugin finds no file's bytes there, when it does not.
std::string AccessProblem(const Loaded& loaded);

// Loads SERVER_DIR's config.json (the working folder when empty), or CONFIG_FILE
// where it is, with the plugin's loader on a fresh stand-in host.
Loaded Load(const std::string& server_dir, const std::string& config_file);
