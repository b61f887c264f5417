// Loading the grinding settings from the plugin's config.json.
#pragma once

#include <nlohmann/json.hpp>

// The last document read from config.json; null until the first read.
extern nlohmann::json settings_document;

struct GrindSettings;

// Appends the entries of the document's three lists as the loader reads them:
// the string elements of each array, in order; a missing key, a value that is
// no array, or a document that is no object gives none.
void ReadLists(const nlohmann::json& document, GrindSettings& lists);

// Refills the settings from <current dir>/ArkApi/Plugins/Qorvelle/config.json. A
// missing file leaves the lists empty and returns; an unusable one logs, empties
// the lists and rethrows the library's exception. Never resets `debug`.
void LoadSettings();
