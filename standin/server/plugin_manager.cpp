// The host's plugin manager: each step in the host's order, its lines in the host's words.
#include "plugin_manager.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "host_lines.h"
#include "output.h"
#include "standin.h"
#include "utf8_path.h"

namespace {

// Loads, updates, reloads and unloads plugins, each from its own folder under plugins_dir_. Load
// goes from an optional file update through PluginInfo.json and the library to Plugin_Init, and
// then fills the plugin's record; Unload runs Plugin_Unload, releases what the module registered,
// frees the library and drops the entry. Both report failure by throwing, and LoadAllPlugins,
// DetectPluginChanges and Command turn that into a host warning. An entry in plugins_ is tracked
// only once its record is complete.
std::string Folded(std::string text) {
  for (char& c : text) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return text;
}

void Info(const std::string& message) { standin::WriteHostLine(spdlog::level::info, message); }
void Warn(const std::string& message) { standin::WriteHostLine(spdlog::level::warn, message); }

// What a step of the host's threw, as its catch reads it.
std::string WhatOf(const std::exception_ptr& thrown) {
  // An exception_ptr cannot be looked into, so it is thrown again to be sorted by type.
  try {
    std::rethrow_exception(thrown);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown exception";
  }
}

// One entry point called into the module, as the host calls it: what it throws goes on to the host's catch.
void CallInto(const std::string& name, const char* entry, void (*function)()) {
  // Set before the call, so that what the plugin registers during it can be put under this name,
  // which ReleaseModule matches.
  standin::SetCallingModule(name);
  try {
    function();
  } catch (...) {
    WriteLine(fmt::format("host: {} {}: exception: {}", entry, name, WhatOf(std::current_exception())));
    throw;
  }
  WriteLine(fmt::format("host: {} {}: ok", entry, name));
}

}  // namespace

// Ignores ASCII case, so "plugininfo.JSON" is found for "PluginInfo.json" on a case-sensitive file
// system too. A folder that is missing or cannot be read gives an empty path, the same answer as a
// missing file.
std::filesystem::path PluginManager::FileInFolder(const std::string& name, const std::string& file_name) const {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(plugins_dir_ / PathFromUtf8(name), error)) {
    if (Folded(Utf8(entry.path().filename())) == Folded(file_name)) {
      return entry.path();
    }
  }
  return {};
}

nlohmann::json PluginManager::ReadPluginInfo(const std::string& name) const {
  nlohmann::json info = nlohmann::json::object();
  const std::filesystem::path file = FileInFolder(name, "PluginInfo.json");
  std::ifstream in;
  if (!file.empty()) {
    in.open(file, std::ios::binary);
  }
  // Without a file this stays an empty object and each field takes its default. Text that is not
  // JSON throws from the parse, outside the try below, and so ends Load.
  nlohmann::json read = nlohmann::json::object();
  if (in.is_open()) {
    in >> read;
  }
  // value throws on a field of the wrong type, and the fields after it are then missing from info.
  // With "Dependencies": 5, the four fields before it are kept, and Dependencies and
  // PreventUnloading are lost.
  try {
    info["FullName"] = read.value("FullName", "");
    info["Description"] = read.value("Description", "No description");
    info["Version"] = read.value("Version", 1.00F);
    info["MinApiVersion"] = read.value("MinApiVersion", .0F);
    info["Dependencies"] = read.value("Dependencies", std::vector<std::string>{});
    info["PreventUnloading"] = read.value("PreventUnloading", false);
  } catch (const std::exception& error) {
    Warn(hostkit::HostWarning(hostkit::HostPlace::ReadPluginInfo, error.what()));
  }
  return info;
}

void PluginManager::ApplyUpdate(const std::string& name) const {
  const std::filesystem::path update = FileInFolder(name, name + ".dll.ArkApi");
  if (update.empty()) {
    return;
  }
  // An existing library keeps its own spelling of the name; the name built from the folder is used
  // only when there is none.
  std::filesystem::path dll = FileInFolder(name, name + ".dll");
  if (dll.empty()) {
    dll = plugins_dir_ / PathFromUtf8(name) / PathFromUtf8(name + ".dll");
  }
  // Removed first: MinGW's copy_file refuses to overwrite on Windows.
  std::filesystem::remove(dll);
  std::filesystem::copy_file(update, dll);
  // Removed last: if the copy throws, the update file is still there for another try. Once it is
  // gone, DetectPluginChanges sees no update.
  std::filesystem::remove(update);
  WriteLine("host: applied " + name + ".dll.ArkApi");
}

void PluginManager::Load(const std::string& name, bool apply_update) {
  if (apply_update) {
    ApplyUpdate(name);
  }
  nlohmann::json info = ReadPluginInfo(name);
  // Throws when ReadPluginInfo lost the field, so a wrong type in FullName, Description, Version
  // or MinApiVersion stops Load before the library is opened.
  const auto min_api = static_cast<float>(info["MinApiVersion"]);
  // Zero means no minimum, and a minimum equal to the host's version passes.
  if (min_api != .0F && min_api > hostkit::kHostApiVersion) {
    throw std::runtime_error(hostkit::NewerApiWhat(name));
  }
  Plugin& plugin = plugins_[name];
  // The entry may be left from a Load that threw in or after Plugin_Init. Its library is still
  // open, so it is used again and Plugin_Init runs once more in the same module.
  if (plugin.module.library == nullptr) {
    const std::filesystem::path dll = FileInFolder(name, name + ".dll");
    std::string error;
    if (dll.empty() || !LoadPluginLibrary(Utf8(dll), plugin.module, error)) {
      // Takes the new entry out again, which leaves the plugin reference dangling; only name is
      // used after this.
      plugins_.erase(name);
      throw std::runtime_error(hostkit::DllNotLoadedWhat(name));
    }
    WriteLine(fmt::format("host: LoadLibrary {}", Utf8(dll.filename())));
  } else {
    WriteLine("host: LoadLibrary " + name + ".dll: the module still loaded");
  }
  // Stays false until the record is filled, so an exception on the way leaves the plugin loaded
  // but untracked.
  plugin.tracked = false;
  CallInto(name, "Plugin_Init", plugin.module.init);
  // The record reads each field as its type: a field lost to an earlier one throws here, after Plugin_Init ran.
  std::string full_name = info["FullName"].get<std::string>();
  const auto description = info["Description"].get<std::string>();
  const auto version = info["Version"].get<float>();
  static_cast<void>(info["MinApiVersion"].get<float>());
  plugin.dependencies = info["Dependencies"].get<std::vector<std::string>>();
  // The last field ReadPluginInfo reads, so a wrong type here costs no other field: the plugin
  // loads and may be unloaded.
  plugin.prevent_unloading = info.value("PreventUnloading", false);
  plugin.full_name = full_name.empty() ? name : full_name;
  plugin.tracked = true;
  plugin.pending_said = false;
  WriteLine("host: recorded " + name);
  last_loaded_line_ = hostkit::LoadedPluginLine(plugin.full_name, fmt::format("{}", version), description);
}

void PluginManager::Unload(const std::string& name) {
  // at throws for an unknown name. If Plugin_Unload throws, nothing below runs and the plugin
  // stays loaded with its registrations.
  Plugin& plugin = plugins_.at(name);
  CallInto(name, "Plugin_Unload", plugin.module.unload);
  // Done before the library is freed, because handlers and detours can point into the module's
  // code.
  for (const std::string& released : standin::ReleaseModule(name)) {
    WriteLine("host: " + released);
  }
  FreePluginLibrary(plugin.module);
  WriteLine("host: FreeLibrary " + name);
  plugins_.erase(name);
}

void PluginManager::LoadAllPlugins() {
  std::vector<std::string> folders;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(plugins_dir_, error)) {
    if (entry.is_directory(error)) {
      folders.push_back(Utf8(entry.path().filename()));
    }
  }
  // NTFS lists a folder's names in their case-folded order.
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
  for (const std::string& name : folders) {
    // Caught for each plugin, so one that fails does not keep the rest from loading.
    try {
      Load(name, true);
      Info(last_loaded_line_);
    } catch (...) {
      Warn(hostkit::HostWarning(hostkit::HostPlace::LoadAllPlugins, WhatOf(std::current_exception())));
    }
  }
  Info(std::string(hostkit::kLoadedAllPlugins) + "\n");
  // Checked after the whole loop, so a dependency may load later than the plugin that needs it.
  // Names are compared exactly with the folder names, and a missing one is only logged.
  for (const auto& [name, plugin] : plugins_) {
    for (const std::string& dependency : plugin.tracked ? plugin.dependencies : std::vector<std::string>{}) {
      const auto found = plugins_.find(dependency);
      if (found == plugins_.end() || !found->second.tracked) {
        standin::WriteHostLine(spdlog::level::err, hostkit::MissingDependencyLine(name, dependency));
      }
    }
  }
}

void PluginManager::DetectPluginChanges() {
  if (!settings_.automatic_plugin_reloading) {
    return;
  }
  bool saved = false;
  // The names are copied because Unload and Load erase and insert entries in plugins_ during the
  // loop below.
  std::vector<std::string> names;
  for (const auto& [name, plugin] : plugins_) {
    names.push_back(name);
  }
  for (const std::string& name : names) {
    Plugin& plugin = plugins_.at(name);
    if (!plugin.tracked || FileInFolder(name, name + ".dll.ArkApi").empty()) {
      continue;
    }
    if (plugin.prevent_unloading) {
      // Warned about once, not on every pass; a completed Load clears the flag.
      if (!plugin.pending_said) {
        Warn(hostkit::UpdatePendingLine(name));
        plugin.pending_said = true;
      }
      continue;
    }
    // Logged at most once a pass, and only when a plugin is about to be reloaded.
    if (!saved && settings_.save_world_before_plugin_reload) {
      Info(hostkit::kSavingWorld);
      Info(hostkit::kWorldSaved);
      saved = true;
    }
    // If Unload throws, Load is not tried: the old module stays tracked and the update file stays
    // in place, so the next pass tries again.
    try {
      Unload(name);
      Load(name, true);
      Info(hostkit::ReloadedPluginLine(name));
    } catch (...) {
      Warn(hostkit::HostWarning(hostkit::HostPlace::DetectPluginChanges, WhatOf(std::current_exception())));
    }
  }
}

std::string PluginManager::StateOf(const std::string& name) const {
  const auto found = plugins_.find(name);
  // "untracked" is a plugin whose library is open but whose Plugin_Init or record failed.
  return found == plugins_.end() ? "none" : found->second.tracked ? "tracked" : "untracked";
}

// What plugins.load and plugins.unload both do around their step: no name, "Plugin not found"; an exception from the
// step, the host's warning and the failed reply; else the command's line and its reply.
struct PluginManager::CommandWords {
  hostkit::HostPlace place;
  std::string (*failed_reply)(std::string_view what);
  std::string (*done_line)(std::string_view name);
  const char* succeeded;
};

template <typename Step>
std::string PluginManager::Command(const std::string& name, const CommandWords& words, Step&& step) {
  if (name.empty()) {
    return hostkit::kPluginNotFound;
  }
  try {
    // The step gets end() for an unknown name and refuses by throwing, which gives both the
    // warning and the failed reply.
    step(plugins_.find(name));
  } catch (...) {
    const std::string what = WhatOf(std::current_exception());
    Warn(hostkit::HostWarning(words.place, what));
    return words.failed_reply(what);
  }
  Info(words.done_line(name));
  return words.succeeded;
}

std::string PluginManager::LoadCommand(const std::string& name) {
  static const CommandWords kWords{hostkit::HostPlace::LoadPlugin, &hostkit::LoadFailedReply,
                                   &hostkit::CommandLoadedLine, hostkit::kLoadSucceeded};
  return Command(name, kWords, [&](auto found) {
    // An untracked entry passes, so a plugin whose Plugin_Init threw can be tried again.
    if (found != plugins_.end() && found->second.tracked) {
      throw std::runtime_error(hostkit::AlreadyLoadedWhat(name));
    }
    // With false, a waiting update file is left for LoadAllPlugins or DetectPluginChanges to
    // apply.
    Load(name, false);
  });
}

std::string PluginManager::UnloadCommand(const std::string& name) {
  static const CommandWords kWords{hostkit::HostPlace::UnloadPlugin, &hostkit::UnloadFailedReply,
                                   &hostkit::CommandUnloadedLine, hostkit::kUnloadSucceeded};
  return Command(name, kWords, [&](auto found) {
    // An untracked plugin counts as not loaded, even though its library is still open.
    if (found == plugins_.end() || !found->second.tracked) {
      throw std::runtime_error(hostkit::NotLoadedWhat(name));
    }
    if (found->second.prevent_unloading) {
      throw std::runtime_error(hostkit::kUnloadingDisabledWhat);
    }
    Unload(name);
  });
}
