// The settings loader: the file's four keys into the process-wide settings, under the settings lock.
#include "settings/settings_loader.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>

#include "grinding/grind_rules.h"
#include "host/host_api.h"
#include "shell/plugin_log.h"

nlohmann::json settings_document;

namespace {

void ClearLists() {
  grind_settings.whitelist.clear();
  grind_settings.blacklist.clear();
  grind_settings.ignore_list.clear();
}

void ReadList(const char* key, std::vector<std::string>& list) {
  if (!settings_document.is_object() || !settings_document.contains(key)) {
    return;
  }
  const nlohmann::json& value = settings_document.at(key);
  if (!value.is_array()) {
    return;
  }
  for (const nlohmann::json& element : value) {
    if (element.is_string()) {
      list.push_back(element.get<std::string>());
    }
  }
}

// A folder opens as a stream and fails on its first read, and a FIFO blocks the
// open for ever, so only a regular file counts as present.
bool OpenRegularFile(const std::string& path, std::ifstream& file) {
  const std::filesystem::path file_path = std::filesystem::u8path(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file_path, error)) {
    return false;
  }
  file.open(file_path, std::ios::in | std::ios::binary);
  return file.is_open();
}

}  // namespace

void LoadSettings() {
  const std::unique_lock<std::shared_mutex> lock(grind_settings_mutex);
  ClearLists();

  const std::string path = AsaApi::Tools::GetCurrentDir() + "/ArkApi/Plugins/" + kPluginName + "/config.json";
  std::ifstream file;
  if (!OpenRegularFile(path, file)) {
    PluginLog()->warn("{} config file not found. Using default settings.", kPluginName);
    return;
  }

  try {
    file >> settings_document;
    if (settings_document.is_object() && settings_document.contains("Debug")) {
      grind_settings.debug = settings_document.at("Debug").get<bool>();
    }
    ReadList("Whitelist", grind_settings.whitelist);
    ReadList("Blacklist", grind_settings.blacklist);
    ReadList("IgnoreList", grind_settings.ignore_list);
    PluginLog()->info("{} config file loaded.", kPluginName);
  } catch (const std::exception& error) {
    PluginLog()->error("Config file is corrupted. ERROR: {}", error.what());
    PluginLog()->warn("Falling back to default settings due to corruption.");
    ClearLists();
    throw;
  }
}
