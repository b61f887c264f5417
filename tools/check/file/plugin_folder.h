// What the host will do with the plugin's folder of a server: the DLL, its PluginInfo.json, a waiting update.
#pragma once

#include <string>
#include <vector>

#include "findings/findings.h"

// The server's folder, where the host runs and ArkApi lies (ShooterGame/Binaries/Win64 of an install): DIR itself,
// or, when DIR is an install's root (no ArkApi in it, one in ShooterGame/Binaries/Win64), that folder inside it.
struct ServerFolder {
  std::string dir;
  bool install_root = false;
};
ServerFolder ServerFolderOf(const std::string& dir);
// The note that says which folder an install's root stands for.
Finding InstallRootFinding(const std::string& root, const std::string& used);

// The findings about SERVER_DIR/ArkApi/Plugins/Qorvelle/ as the host reads it before it loads the plugin.
std::vector<Finding> PluginFolderFindings(const std::string& server_dir);

// Whether a finding says the host runs no Qorvelle from the folder (no Qorvelle.dll, a PluginInfo.json it refuses):
// then no item is judged on that server, whatever the file holds.
bool StopsQorvelle(const Finding& finding);
