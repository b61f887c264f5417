// Loading the grinding settings from the plugin's config.json.
#pragma once

#include <nlohmann/json.hpp>

// The last document read from config.json; null until the first read.
extern nlohmann::json settings_document;

// Refills the settings from <current dir>/ArkApi/Plugins/Qorvelle/config.json. A
// missing file leaves the lists empty and returns; an unusable one logs, empties
// the lists and rethrows the library's exception. Never resets `debug`.
void LoadSettings();
