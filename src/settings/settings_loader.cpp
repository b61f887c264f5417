// The settings loader: the file's four keys read without the settings lock, then put in place under it.
#include "settings/settings_loader.h"

#include <istream>
#include <mutex>
#include <optional>
#include <streambuf>
#include <string>
#include <utility>

#include "grinding/grind_rules.h"
#include "host/config_file.h"
#include "host/host_api.h"
#include "log/plugin_log.h"

nlohmann::json settings_document;

namespace {

// The bytes read, as the stream the library reads a file from, without a copy.
class BytesStream : public std::streambuf {
 public:
  explicit BytesStream(std::string& bytes) { setg(bytes.data(), bytes.data(), bytes.data() + bytes.size()); }
};

// What one load has read so far. It goes in place under the settings lock once,
// when the load has read everything or when it ends otherwise (a missing file, a
// failure, an exception on the way); in that case the lists go empty, and a
// "Debug" already read still counts, as it would in place. Under the lock
// everything is swapped, never copied or freed: what it replaces is freed after
// the lock is let go, with this object.
class PendingLoad {
 public:
  // NOLINTNEXTLINE(bugprone-exception-escape): only the library's document may throw here, before any change.
  PendingLoad() = default;
  PendingLoad(const PendingLoad&) = delete;
  PendingLoad& operator=(const PendingLoad&) = delete;
  ~PendingLoad() { PutInPlace(); }

  nlohmann::json document;
  bool read = false;  // the file was opened and its reading begun
  std::optional<bool> debug;
  GrindSettings lists;
  bool complete = false;

  void PutInPlace() noexcept {
    if (in_place_) {
      return;
    }
    in_place_ = true;
    if (!complete) {
      lists.whitelist.clear();
      lists.blacklist.clear();
      lists.ignore_list.clear();
    }
    const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
    if (read) {
      settings_document.swap(document);
    }
    if (debug.has_value()) {
      grind_settings.debug = *debug;
    }
    grind_settings.whitelist.swap(lists.whitelist);
    grind_settings.blacklist.swap(lists.blacklist);
    grind_settings.ignore_list.swap(lists.ignore_list);
  }

 private:
  bool in_place_ = false;
};

// The strings of the array under `key`, in order; anything else is skipped.
void ReadList(const nlohmann::json& document, const char* key, std::vector<std::string>& list) {
  if (!document.is_object() || !document.contains(key)) {
    return;
  }
  const nlohmann::json& value = document.at(key);
  if (!value.is_array()) {
    return;
  }
  for (const nlohmann::json& element : value) {
    if (element.is_string()) {
      list.push_back(element.get<std::string>());
    }
  }
}

}  // namespace

void ReadLists(const nlohmann::json& document, GrindSettings& lists) {
  ReadList(document, "Whitelist", lists.whitelist);
  ReadList(document, "Blacklist", lists.blacklist);
  ReadList(document, "IgnoreList", lists.ignore_list);
}

// Evaluations during the read see the lists of the load before; they never wait
// on the parse, and the reload waits only for evaluations already running.
void LoadSettings() {
  PendingLoad load;

  const std::string path = AsaApi::Tools::GetCurrentDir() + "/ArkApi/Plugins/" + kPluginName + "/config.json";

  try {
    // Opened once and read from that handle, so a file swapped or rewritten
    // meanwhile is never half one file and half another.
    ConfigFileRead file = ReadConfigFile(path);
    if (file.outcome == ConfigFileRead::Outcome::Missing) {
      PluginLog()->warn("{} config file not found. Using default settings.", kPluginName);
      return;
    }
    if (file.outcome == ConfigFileRead::Outcome::Unreadable) {
      PluginLog()->warn("{} config file cannot be read ({}). Using default settings.", kPluginName, file.problem);
      return;
    }
    load.read = true;
    BytesStream bytes(file.bytes);
    std::istream stream(&bytes);
    stream >> load.document;
    if (load.document.is_object() && load.document.contains("Debug")) {
      load.debug = load.document.at("Debug").get<bool>();
    }
    ReadLists(load.document, load.lists);
    load.complete = true;
    load.PutInPlace();
    PluginLog()->info("{} config file loaded.", kPluginName);
  } catch (const std::exception& error) {
    PluginLog()->error("Config file is corrupted. ERROR: {}", error.what());
    PluginLog()->warn("Falling back to default settings due to corruption.");
    throw;
  }
}
