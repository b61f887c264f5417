// What the host will do with the plugin's folder of a server: the DLL, its PluginInfo.json, a waiting update.
#pragma once

#include <string>
#include <vector>

#include "findings.h"

// The findings about SERVER_DIR/ArkApi/Plugins/Qorvelle/ as the host reads it before it loads the plugin.
std::vector<Finding> PluginFolderFindings(const std::string& server_dir);

// Whether a finding says the host runs no Qorvelle from the folder (no Qorvelle.dll, a PluginInfo.json it refuses):
// then no item is judged on that server, whatever the file holds.
bool StopsQorvelle(const Finding& finding);
