// The host's plugin manager, step by step as the host runs it: a server start over ArkApi/Plugins, the automatic
// update of a plugin whose .dll.ArkApi waits, plugins.load and plugins.unload.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin_loader.h"

// The host's settings that change what it does to plugins, as shipped.
struct HostSettings {
  bool automatic_plugin_reloading = true;
  bool save_world_before_plugin_reload = true;
};

class PluginManager {
 public:
  PluginManager(std::filesystem::path plugins_dir, const HostSettings& settings)
      : plugins_dir_(std::move(plugins_dir)), settings_(settings) {}

  // API::PluginManager::LoadAllPlugins: every folder, in the directory's order, then "Loaded all plugins" and the
  // missing dependencies.
  void LoadAllPlugins();
  // One round of API::PluginManager::DetectPluginChanges, as its timer runs it.
  void DetectPluginChanges();
  // plugins.load NAME and plugins.unload NAME: the reply the console or RCON shows.
  std::string LoadCommand(const std::string& name);
  std::string UnloadCommand(const std::string& name);
  // "tracked", "untracked" (loaded, the host lost track of it) or "none" (not loaded).
  std::string StateOf(const std::string& name) const;

 private:
  struct Plugin {
    PluginEntryPoints module;
    bool tracked = false;  // recorded by the host: updated, unloaded, its dependencies checked
    std::string full_name;
    std::vector<std::string> dependencies;
    bool prevent_unloading = false;
    bool pending_said = false;
  };

  // PluginInfo.json the host's way: the whole file parsed first (bad JSON throws), then each field by value() in
  // the host's order; the first of another kind is a warning and leaves the fields after it absent.
  nlohmann::json ReadPluginInfo(const std::string& name) const;
  // Loads NAME as a start does (the update copied first with `apply_update`): info, API version, the library,
  // Plugin_Init, then the record. Throws what the host would catch.
  void Load(const std::string& name, bool apply_update);
  // Plugin_Unload, then what the host removes of the module itself, then the library freed.
  void Unload(const std::string& name);
  void ApplyUpdate(const std::string& name) const;
  struct CommandWords;
  // A plugins.load or plugins.unload of NAME around its step, which is given NAME's record (or the end) and throws
  // what the host catches.
  template <typename Step>
  std::string Command(const std::string& name, const CommandWords& words, Step&& step);
  // The file in NAME's folder named `file_name`, compared as Windows compares names; empty when there is none.
  std::filesystem::path FileInFolder(const std::string& name, const std::string& file_name) const;

  std::filesystem::path plugins_dir_;
  const HostSettings& settings_;
  std::string last_loaded_line_;           // "Loaded plugin ..." of the last Load that recorded its plugin
  std::map<std::string, Plugin> plugins_;  // every module the host has loaded and not freed, by folder name
};
