// What each script command does to the stand-in host and game, and the lines it prints.
#include "simulated_host.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <system_error>

#include <fmt/format.h>

#include "host_text.h"
#include "output.h"
#include "standin.h"
#include "utf8_path.h"

void SimulatedHost::Run(const std::vector<Word>& words) {
  const std::string& command = words[0].text;
  if (command == "start" || command == "stop") {
    ExpectArguments(words, 0);
    // The load is tried only while no library is held, so a later start or stop calls into the
    // same one.
    if (std::string error; plugin_.library == nullptr && !LoadPluginLibrary(plugin_file_, plugin_, error)) {
      throw ScriptError{"cannot load the plugin " + plugin_file_ + ": " + error};
    }
    // Call stands first so the entry point runs for stop as well; the callback follows only a
    // start that returned without an exception.
    if (Call(command, command == "start" ? plugin_.init : plugin_.unload) && command == "start" && started_) {
      started_();
    }
  } else if (command == "write-config") {
    ExpectArguments(words, 1);
    WriteConfig(BytesArgument(words, 1));
  } else if (command == "remove-config") {
    ExpectArguments(words, 0);
    RemoveConfig();
  } else if (command == "config-folder") {
    ExpectArguments(words, 0);
    // Whatever stands at config.json has to go first: create_directory returns false for a folder
    // that already exists, and Check would turn that into a script error.
    RemoveConfig();
    MakePluginFolder();
    Check(std::filesystem::create_directory(ConfigPath()), "config-folder");
  } else if (command == "add" || command == "add-class") {
    Add(words);
  } else if (command == "console") {
    Console(words);
  } else if (command == "rcon") {
    Rcon(words);
  } else if (command == "rcon-serve") {
    RconServe(words);
  } else if (command == "fault") {
    FaultCommand(words);
  } else if (command == "install-plugin") {
    ExpectArguments(words, 1);
    MakePluginFolder();
    const std::string name = words.size() == 2 ? standin::ToUtf8(TextArgument(words, 1)) : "Qorvelle.dll";
    std::error_code error;
    // Removed first: MinGW's copy_file refuses to overwrite on Windows.
    std::filesystem::remove(PluginFolder() / PathFromUtf8(name), error);
    // copy_file sets or clears error itself, so a failed removal before it counts only if the copy
    // then fails too.
    std::filesystem::copy_file(PathFromUtf8(plugin_file_), PluginFolder() / PathFromUtf8(name), error);
    if (error) {
      throw ScriptError{"install-plugin: cannot copy the plugin to " + name + ": " + error.message()};
    }
  } else if (command == "write-plugin-info") {
    ExpectArguments(words, 1);
    MakePluginFolder();
    WriteFile(PluginFolder() / "PluginInfo.json", BytesArgument(words, 1), "write-plugin-info");
  } else if (command == "remove-plugin-info") {
    ExpectArguments(words, 0);
    std::error_code error;
    std::filesystem::remove(PluginFolder() / "PluginInfo.json", error);
  } else if (command == "state") {
    ExpectArguments(words, 0);
    WriteLine(std::string("state: detour=") + (standin::DetourInstalled() ? "yes" : "no") +
              " plugin=" + manager_.StateOf("Qorvelle"));
  } else if (command == "host-setting") {
    HostSetting(words);
  } else if (command == "server-start" || command == "reload-round" || command == "server-exit") {
    ExpectArguments(words, 0);
    if (command == "server-start") {
      if (server_started_) {
        throw ScriptError{"the host starts its plugins once a process: run another qorvelle-host for the next start"};
      }
      // Set before the plugins load, so a start that throws partway still counts as the one
      // allowed.
      server_started_ = true;
      manager_.LoadAllPlugins();
    } else if (command == "reload-round") {
      manager_.DetectPluginChanges();
    } else {
      // The process ends: no plugin is unloaded.
      WriteLine("host: the process ends");
      // Only a flag: Run does not refuse later commands by itself, the caller stops on exited().
      exited_ = true;
    }
  } else {
    throw ScriptError{"unknown command: " + command};
  }
}

std::filesystem::path SimulatedHost::ConfigPath() const { return PluginFolder() / "config.json"; }

// The constructor calls this to build manager_, so it may use only members declared before
// manager_; server_dir_ is one.
std::filesystem::path SimulatedHost::PluginFolder() const {
  return PathFromUtf8(server_dir_) / "ArkApi" / "Plugins" / "Qorvelle";
}

void SimulatedHost::WriteFile(const std::filesystem::path& path, const std::string& bytes,
                              const std::string& what) const {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  // Closing flushes the buffered bytes, so the test below also catches a write that fails only at
  // that point; a file that never opened fails it too.
  file.close();
  if (file.fail()) {
    throw ScriptError{what + ": cannot write " + GenericUtf8(path)};
  }
}

// Missing words are read as empty text, so a short command ends in the usage error below and not
// in a read past the list. The value is checked before the name.
void SimulatedHost::HostSetting(const std::vector<Word>& words) {
  ExpectArguments(words, 2);
  const std::string name = words.size() > 1 ? words[1].text : "";
  const std::string value = words.size() > 2 ? words[2].text : "";
  if (value != "true" && value != "false") {
    throw ScriptError{"host-setting takes NAME true|false"};
  }
  const bool on = value == "true";
  if (name == "HooksDoNotThrow") {
    standin::SetHooksDoNotThrow(on);
  } else if (name == "AutomaticPluginReloading") {
    settings_.automatic_plugin_reloading = on;
  } else if (name == "SaveWorldBeforePluginReload") {
    settings_.save_world_before_plugin_reload = on;
  } else {
    throw ScriptError{"host-setting takes HooksDoNotThrow, AutomaticPluginReloading or SaveWorldBeforePluginReload"};
  }
}

// An empty result tells Console and RconAnswers to try the plugin's commands next. For
// "Plugins.Load  Foo" the first blank is at 12, the word becomes "plugins.load" and the name
// starts at 14, giving "Foo"; blanks after the name would stay part of it.
std::string SimulatedHost::HostCommand(const std::u16string& line) {
  const std::string text = standin::ToUtf8(line);
  const std::size_t blank = text.find(' ');
  std::string word = text.substr(0, blank);
  for (char& c : word) {
    // Folds ASCII capitals only, so the bytes of other UTF-8 characters pass unchanged.
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  // With no blank the search starts at the end of the text and finds nothing, which leaves the
  // name empty.
  const std::size_t rest = text.find_first_not_of(' ', blank == std::string::npos ? text.size() : blank);
  const std::string name = rest == std::string::npos ? "" : text.substr(rest);
  if (word == "plugins.load") {
    return manager_.LoadCommand(name);
  }
  if (word == "plugins.unload") {
    return manager_.UnloadCommand(name);
  }
  return "";
}

// Keeps a plugin's exception from ending the script: it becomes a printed line and a false result,
// and failed_ is not touched.
bool SimulatedHost::Call(const std::string& name, void (*entry_point)()) {
  try {
    entry_point();
  } catch (const std::exception& error) {
    WriteLine(name + ": exception: " + error.what());
    return false;
  } catch (...) {
    WriteLine(name + ": exception: (not a std::exception)");
    return false;
  }
  WriteLine(name + ": ok");
  return true;
}

void SimulatedHost::WriteConfig(const std::string& bytes) const {
  // Clears an empty folder left by config-folder, which a file stream could not open, and replaces
  // a symbolic link rather than writing through it.
  RemoveConfig();
  MakePluginFolder();
  std::ofstream file(ConfigPath(), std::ios::binary | std::ios::trunc);
  file << bytes;
  file.close();
  Check(!file.fail(), "write-config");
}

// The message always names config.json, so this suits only steps that create that path; WriteFile
// reports other files.
void SimulatedHost::Check(bool done, const std::string& what) const {
  if (!done) {
    throw ScriptError{what + ": cannot write " + GenericUtf8(ConfigPath())};
  }
}

void SimulatedHost::MakePluginFolder() const {
  std::filesystem::path dir = PathFromUtf8(server_dir_);
  for (const char* part : {"ArkApi", "Plugins", "Qorvelle"}) {
    dir /= part;
    std::error_code error;
    // Makes one level at a time and never a missing parent, so a server folder that does not exist
    // fails at "ArkApi". A folder already there is no error.
    std::filesystem::create_directory(dir, error);
    if (error || !std::filesystem::is_directory(dir)) {
      throw ScriptError{"cannot make the folder " + GenericUtf8(dir) +
                        (error ? ": " + error.message() : ": something else stands there")};
    }
  }
}

void SimulatedHost::RemoveConfig() const {
  const std::filesystem::path path = ConfigPath();
  std::error_code error;
  // symlink_status looks at a link itself, so a link whose target is gone still counts as present
  // and gets removed.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  // The type decides here, not error: a missing plugin folder also means there is nothing to
  // remove.
  if (status.type() == std::filesystem::file_type::not_found) {
    return;
  }
  // is_empty returns false when it cannot read the folder, so such a folder is left in place too.
  if (status.type() == std::filesystem::file_type::directory && !std::filesystem::is_empty(path, error)) {
    throw ScriptError{"config.json is a folder that is not empty; it is left as it is: " + GenericUtf8(path)};
  }
  // remove returns false without an error when nothing was there any more, hence the message with
  // no reason attached.
  if (!std::filesystem::remove(path, error) || error) {
    throw ScriptError{"cannot remove " + GenericUtf8(path) + (error ? ": " + error.message() : "")};
  }
}

// Word 1 is the item's path and flags start at word 2, in any order; when two set the same field,
// the later one wins. Fields no flag names keep the request's defaults.
void SimulatedHost::Add(const std::vector<Word>& words) {
  standin::AddItemRequest request;
  request.path = TextArgument(words, 1);
  request.class_path = words[0].text == "add-class";
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string& flag = words[i].text;
    if (flag == "bit=0" || flag == "bit=1") {
      request.force_prevent = flag == "bit=1";
    } else if (flag == "engram") {
      request.engram = true;
    } else if (flag == "blueprint") {
      request.blueprint = true;
    } else if (flag == "no-owner") {
      request.owner = false;
    } else if (flag == "bypass") {
      request.bypass = 1;
    } else if (flag.rfind("bypass=", 0) == 0) {
      request.bypass = ParseByte(flag, flag.substr(7));
    } else if (flag.rfind("bools=", 0) == 0) {
      request.bools = ParseByte(flag, flag.substr(6));
    } else if (flag == "no-class") {
      request.has_class = false;
    } else {
      throw ScriptError{"unknown flag for add: " + flag};
    }
  }
  const standin::AddItemOutcome outcome = standin::AddItem(request);
  if (!outcome.error.empty()) {
    // Stays set for the rest of the run, while the script itself goes on with its next line.
    failed_ = true;
    std::cerr << "qorvelle-host: add: " << outcome.error << "\n";
    WriteLine("add: error: " + outcome.error);
    return;
  }
  WriteLine(std::string("add: bit=") + (outcome.force_prevent ? "1" : "0"));
}

void SimulatedHost::FaultCommand(const std::vector<Word>& words) {
  ExpectArguments(words, 1);
  const std::string which = words.size() == 2 ? words[1].text : "";
  if (which == "clear") {
    standin::ClearFaults();
    return;
  }
  std::string words_known;
  for (const standin::FaultInfo& row : standin::FaultTable()) {
    if (which == row.word) {
      standin::SetFault(row.fault, true);
      return;
    }
    // Collected while searching, so the list is complete exactly when no row matched and the error
    // needs it.
    words_known += (words_known.empty() ? "" : ", ") + std::string(row.word);
  }
  throw ScriptError{"fault takes " + words_known + " or clear"};
}

void SimulatedHost::Console(const std::vector<Word>& words) {
  ExpectArguments(words, 2);
  bool with_player = true;
  std::u16string line = u"Qorvelle.Reload";
  for (std::size_t i = 1; i < words.size(); ++i) {
    // A literal word is the command line and a bare word is a flag, so the two may come in either
    // order; without a literal the default line is sent.
    if (words[i].literal) {
      line = TextArgument(words, i);
    } else if (words[i].text == "no-player") {
      with_player = false;
    } else {
      throw ScriptError{"unknown flag for console: " + words[i].text};
    }
  }
  if (const std::string reply = HostCommand(line); !reply.empty()) {
    WriteLine("console: " + reply);
    return;
  }
  APlayerController player;
  // The message log keeps growing across commands, so its size now marks where this command's
  // output begins: with 3 before and 5 after, entries 3 and 4 are printed.
  const std::size_t before = standin::Messages().size();
  if (!standin::DispatchConsoleCommand(line, with_player ? &player : nullptr)) {
    WriteLine("console: unknown command");
    return;
  }
  const std::vector<standin::ColoredMessage> messages = standin::Messages();
  for (std::size_t i = before; i < messages.size(); ++i) {
    const MessageColor& c = messages[i].color;
    WriteLine(fmt::format("message: rgba({},{},{},{}) {}", c.r, c.g, c.b, c.a, standin::ToUtf8(messages[i].text)));
  }
}

// As in Console, a literal word is the line to send; here a bare word is the request id, 1 if none
// is given.
void SimulatedHost::Rcon(const std::vector<Word>& words) {
  ExpectArguments(words, 2);
  int32_t id = 1;
  std::u16string line = u"Qorvelle.Reload";
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i].literal) {
      line = TextArgument(words, i);
    } else {
      id = ParseRequestId(words[i].text);
    }
  }
  const std::vector<RconAnswer> answers = RconAnswers(line, id);
  if (answers.empty()) {
    WriteLine("rcon: unknown command");
  }
  for (const RconAnswer& answer : answers) {
    WriteLine(fmt::format("rcon: {} {} {}", answer.request_id, answer.n, answer.text));
  }
}

// Shared by rcon and rcon-serve, so both answer a line the same way. A host reply is a single
// answer numbered 0; plugin replies keep their own ids and numbers. The list is empty for an
// unknown command and also for one that sent no reply.
std::vector<RconAnswer> SimulatedHost::RconAnswers(const std::u16string& line, int32_t request_id) {
  if (const std::string reply = HostCommand(line); !reply.empty()) {
    return {{request_id, 0, reply}};
  }
  RCONClientConnection connection{1};
  // Taken before the dispatch so that replies to earlier commands are left out.
  const std::size_t before = standin::RconReplies().size();
  if (!standin::DispatchRconCommand(line, &connection, request_id)) {
    return {};
  }
  std::vector<RconAnswer> answers;
  const std::vector<standin::RconReply> replies = standin::RconReplies();
  for (std::size_t i = before; i < replies.size(); ++i) {
    answers.push_back({replies[i].request_id, replies[i].n, standin::ToUtf8(replies[i].text)});
  }
  return answers;
}

void SimulatedHost::RconServe(const std::vector<Word>& words) {
  ExpectArguments(words, 0);
  // The port exists only after ListenForRcon has handed one over.
  if (!rcon_port_) {
    throw ScriptError{"rcon-serve: no RCON port: give qorvelle-host --rcon-port N --rcon-password-file FILE"};
  }
  const bool served = rcon_port_->ServeOneClient(
      30, [this](const std::string& line, int32_t id) { return RconAnswers(hostkit::FromUtf8(line), id); },
      [](const std::string& said) { WriteLine(said); });
  if (!served) {
    throw ScriptError{"rcon-serve: no client came within 30 seconds"};
  }
}
