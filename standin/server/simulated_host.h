// The simulated server's script commands: the plugin's entry points, its config file, the game's items and commands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugin_loader.h"
#include "plugin_manager.h"
#include "rcon_port.h"
#include "script_words.h"

// One run of a script: each line a command, against the plugin library it loaded.
class SimulatedHost {
 public:
  // `plugin_file` is the library start and stop call into, loaded at the first of them (a server's life loads only
  // the copies in the plugin folders, as the host does), and what install-plugin copies there.
  SimulatedHost(std::string server_dir, std::string plugin_file)
      : server_dir_(std::move(server_dir)),
        plugin_file_(std::move(plugin_file)),
        manager_(PluginFolder().parent_path(), settings_) {}

  void Run(const std::vector<Word>& words);

  // The RCON port the script word rcon-serve serves a client on.
  void ListenForRcon(std::unique_ptr<RconPort> port) { rcon_port_ = std::move(port); }

  // Called after each start that returned, as the host then logs the plugin as loaded.
  void OnStart(std::function<void()> started) { started_ = std::move(started); }

  // True once an add failed the game's checks.
  bool failed() const { return failed_; }
  // True after server-exit: the process has ended, no later line runs.
  bool exited() const { return exited_; }

 private:
  std::filesystem::path ConfigPath() const;
  std::filesystem::path PluginFolder() const;
  void WriteFile(const std::filesystem::path& path, const std::string& bytes, const std::string& what) const;
  void HostSetting(const std::vector<Word>& words);
  // The host's own commands answer before any plugin's: it registers them first. Empty when `line` is none of them.
  std::string HostCommand(const std::u16string& line);
  static bool Call(const std::string& name, void (*entry_point)());
  std::function<void()> started_;
  void WriteConfig(const std::string& bytes) const;
  void Check(bool done, const std::string& what) const;

  // Only ArkApi/Plugins/Qorvelle, inside a server folder that exists.
  void MakePluginFolder() const;

  // A file, or the empty folder config-folder makes; anything else stays, as a script error.
  void RemoveConfig() const;

  void Add(const std::vector<Word>& words);
  static void FaultCommand(const std::vector<Word>& words);
  void Console(const std::vector<Word>& words);
  void Rcon(const std::vector<Word>& words);
  // A command line over RCON as the server answers it: the host's own commands first, then the plugin's.
  std::vector<RconAnswer> RconAnswers(const std::u16string& line, int32_t request_id);
  void RconServe(const std::vector<Word>& words);

  std::string server_dir_;
  std::string plugin_file_;
  PluginEntryPoints plugin_;  // loaded at the first start or stop
  HostSettings settings_;
  PluginManager manager_;
  bool failed_ = false;
  bool exited_ = false;
  bool server_started_ = false;
  std::unique_ptr<RconPort> rcon_port_;
};
