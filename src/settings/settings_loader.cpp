// The settings loader: the file's four keys read without the settings lock, then put in place under it.
#include "settings/settings_loader.h"

#include <exception>
#include <istream>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "host/contract/host_api.h"
#include "host/platform/config_file.h"
#include "log/plugin_log.h"

nlohmann::json settings_document;

namespace {

// How far past its value the dry run reads a file, looking for text the plugin never reads.
constexpr std::streamsize kLookPast = std::streamsize{16} << 20;

// Whether anything but blanks follows the value, up to kLookPast bytes; none when the bound came first.
std::optional<bool> TextAfterValue(std::istream& stream) {
  char block[4096];
  for (std::streamsize seen = 0; seen < kLookPast;) {
    const std::streamsize got = stream.rdbuf()->sgetn(block, sizeof block);
    if (got <= 0) {
      return false;
    }
    for (std::streamsize i = 0; i < got; ++i) {
      const char c = block[i];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        return true;
      }
    }
    seen += got;
  }
  return std::nullopt;
}

// The parse the file's read hands its stream to: the document only, so that a
// read done again starts it afresh.
ConfigParse ParseInto(SettingsLoad& load, bool look_past_value = false) {
  return [&load, look_past_value](std::istream& stream) {
    stream >> load.document;
    if (look_past_value) {
      load.text_after_value = TextAfterValue(stream);
    }
  };
}

// Fills `load` from what was read as far as it gets: an exception of the library
// leaves what was read before it (the bytes, a "Debug") and the lists unfilled.
// The entries' positions only where asked: the plugin's own load never reads them.
void ReadSettings(ConfigFileRead file, SettingsLoad& load, bool with_positions) {
  if (file.outcome == ConfigFileRead::Outcome::Missing) {
    load.outcome = LoadOutcome::Missing;
    return;
  }
  if (file.outcome == ConfigFileRead::Outcome::Unreadable) {
    load.outcome = LoadOutcome::Unreadable;
    load.problem = std::move(file.problem);
    return;
  }
  load.bytes = std::move(file.bytes);
  load.parsed = file.parsed;
  load.bytes_whole = file.whole;
  load.read = true;
  if (file.parse_error) {
    std::rethrow_exception(file.parse_error);
  }
  load.document_whole = true;
  if (load.document.is_object() && load.document.contains(kDebugKey)) {
    load.failing_key = kDebugKey;  // until the library has read it as a boolean
    load.debug = load.document.at(kDebugKey).get<bool>();
    load.failing_key.clear();
  }
  ReadLists(load.document, load.lists, with_positions ? &load.positions : nullptr);
  IndexLists(load.lists);  // here, on the loading thread, never on the item path
  load.outcome = LoadOutcome::Loaded;
}

// Puts a load in place under the settings lock once, when it has read
// everything or when it ends otherwise (a missing file, a failure, an
// exception on the way); in that case the lists go empty, and a "Debug" already
// read still counts, as it would in place. Under the lock everything is swapped,
// never copied or freed: what it replaces is freed after the lock is let go,
// with this object.
class PendingLoad {
 public:
  // NOLINTNEXTLINE(bugprone-exception-escape): only the library's document may throw here, before any change.
  PendingLoad() = default;
  PendingLoad(const PendingLoad&) = delete;
  PendingLoad& operator=(const PendingLoad&) = delete;
  ~PendingLoad() { PutInPlace(); }

  SettingsLoad load;

  void PutInPlace() noexcept {
    if (in_place_) {
      return;
    }
    in_place_ = true;
    if (load.outcome != LoadOutcome::Loaded) {
      load.lists.whitelist.clear();
      load.lists.blacklist.clear();
      load.lists.ignore_list.clear();
      load.lists.indexes = {};
    }
    const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
    if (load.read) {
      settings_document.swap(load.document);
    }
    if (load.debug.has_value()) {
      grind_settings.debug = *load.debug;
    }
    grind_settings.whitelist.swap(load.lists.whitelist);
    grind_settings.blacklist.swap(load.lists.blacklist);
    grind_settings.ignore_list.swap(load.lists.ignore_list);
    grind_settings.indexes.swap(load.lists.indexes);
  }

 private:
  bool in_place_ = false;
};

// The strings of the array under `key`, in order; anything else is skipped.
void ReadList(const nlohmann::json& document, const char* key, std::vector<std::string>& list,
              std::vector<std::size_t>* positions) {
  if (!document.is_object() || !document.contains(key)) {
    return;
  }
  const nlohmann::json& value = document.at(key);
  if (!value.is_array()) {
    return;
  }
  list.reserve(list.size() + value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i].is_string()) {
      list.push_back(value[i].get<std::string>());
      if (positions != nullptr) {
        positions->push_back(i);
      }
    }
  }
}

// Each outcome's first line begins so (after the plugin's name, where it has one): the texts LoadLines writes and
// OutcomeOfLoadLine reads.
constexpr char kFailedBegins[] = "Config file is corrupted. ERROR: ";
constexpr char kMissingAfterName[] = " config file not found. Using default settings.";
constexpr char kUnreadableAfterName[] = " config file cannot be read (";
constexpr char kLoadedAfterName[] = " config file loaded.";

std::vector<LoadLine> FailureLines(const char* what) {
  return {{spdlog::level::err, fmt::format("{}{}", kFailedBegins, what)},
          {spdlog::level::warn, "Falling back to default settings due to corruption."}};
}

std::vector<LoadLine> UnfailedLines(const SettingsLoad& load) {
  if (load.outcome == LoadOutcome::Missing) {
    return {{spdlog::level::warn, fmt::format("{}{}", kPluginName, kMissingAfterName)}};
  }
  if (load.outcome == LoadOutcome::Unreadable) {
    return {{spdlog::level::warn,
             fmt::format("{}{}{}). Using default settings.", kPluginName, kUnreadableAfterName, load.problem)}};
  }
  return {{spdlog::level::info, fmt::format("{}{}", kPluginName, kLoadedAfterName)}};
}

void Write(const std::vector<LoadLine>& lines) {
  for (const LoadLine& line : lines) {
    PluginLog()->log(line.level, "{}", line.message.c_str());
  }
}

LoadFailure FailureOf(const std::exception& error) {
  LoadFailure failure;
  failure.text = error.what();
  if (const auto* parse = dynamic_cast<const nlohmann::json::parse_error*>(&error)) {
    failure.kind = LoadFailure::Kind::Parse;
    failure.byte = parse->byte;
  } else if (dynamic_cast<const nlohmann::json::type_error*>(&error) != nullptr) {
    failure.kind = LoadFailure::Kind::Type;
  } else if (const auto* range = dynamic_cast<const nlohmann::json::out_of_range*>(&error)) {
    // The library's id and words for a number too large to read: "number overflow parsing '1e400'".
    constexpr int kNumberOverflow = 406;
    constexpr std::string_view kParsing = "parsing '";
    failure.kind = range->id == kNumberOverflow ? LoadFailure::Kind::NumberOverflow : LoadFailure::Kind::OutOfRange;
    const std::string_view text = failure.text;
    const std::size_t open = text.find(kParsing);
    const std::size_t close = text.rfind('\'');
    if (failure.kind == LoadFailure::Kind::NumberOverflow && open != std::string_view::npos &&
        close > open + kParsing.size()) {
      failure.number = text.substr(open + kParsing.size(), close - open - kParsing.size());
    }
  } else if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    failure.kind = LoadFailure::Kind::OutOfMemory;
  }
  if (const auto* library = dynamic_cast<const nlohmann::json::exception*>(&error)) {
    failure.id = library->id;
  }
  return failure;
}

}  // namespace

const SettingsKey* SettingsKeyNamed(std::string_view key) {
  for (const SettingsKey& known : kSettingsKeys) {
    if (key == known.key) {
      return &known;
    }
  }
  return nullptr;
}

bool TakesValue(const SettingsKey& key, const nlohmann::json& value) {
  return key.value == SettingsValue::Boolean ? value.is_boolean() : value.is_array();
}

std::string PluginFolderIn(const std::string& server_dir) { return server_dir + "/ArkApi/Plugins/" + kPluginName; }

std::string ConfigPathIn(const std::string& server_dir) { return PluginFolderIn(server_dir) + "/config.json"; }

std::vector<std::size_t>& EntryPositions::In(GrindList list) {
  switch (list) {
    case GrindList::Whitelist: return whitelist;
    case GrindList::Blacklist: return blacklist;
    case GrindList::IgnoreList: break;
  }
  return ignore_list;
}

std::size_t EntryPositions::Of(GrindList list, std::size_t i) const {
  const std::vector<std::size_t>& of = list == GrindList::Whitelist   ? whitelist
                                       : list == GrindList::Blacklist ? blacklist
                                                                      : ignore_list;
  return i < of.size() ? of[i] : i;
}

void ReadLists(const nlohmann::json& document, GrindSettings& lists, EntryPositions* positions) {
  for (const GrindListInfo& list : kGrindLists) {
    ReadList(document, list.key, lists.*list.entries, positions == nullptr ? nullptr : &positions->In(list.list));
  }
}

SettingsLoad LoadSettingsFrom(const std::filesystem::path& file, bool look_past_value) {
  SettingsLoad load;
  try {
    ReadSettings(ReadConfigFileAt(file, ParseInto(load, look_past_value)), load, true);
  } catch (const std::exception& error) {
    load.outcome = LoadOutcome::Failed;
    load.failure = FailureOf(error);
    load.lists = GrindSettings{};
    load.positions = EntryPositions{};
  }
  load.lists.debug = load.debug.value_or(false);
  return load;
}

std::vector<LoadLine> LoadLines(const SettingsLoad& load) {
  return load.outcome == LoadOutcome::Failed ? FailureLines(load.failure.text.c_str()) : UnfailedLines(load);
}

void LogSettingsLoad(const SettingsLoad& load) { Write(LoadLines(load)); }

std::optional<LoadOutcome> OutcomeOfLoadLine(std::string_view message) {
  const auto begins = [&](std::string_view head) { return message.substr(0, head.size()) == head; };
  if (begins(kFailedBegins)) {
    return LoadOutcome::Failed;
  }
  const std::optional<std::string_view> rest = AfterPluginName(message);
  if (!rest) {
    return std::nullopt;
  }
  if (*rest == kLoadedAfterName) {
    return LoadOutcome::Loaded;
  }
  if (*rest == kMissingAfterName) {
    return LoadOutcome::Missing;
  }
  if (rest->substr(0, std::string_view(kUnreadableAfterName).size()) == kUnreadableAfterName) {
    return LoadOutcome::Unreadable;
  }
  return std::nullopt;
}

// Evaluations during the read see the lists of the load before; they never wait
// on the parse, and the reload waits only for evaluations already running.
void LoadSettings() {
  PendingLoad pending;
  std::vector<LoadLine> lines;
  try {
    // Opened once and read from that handle, so a file swapped or rewritten
    // meanwhile is never half one file and half another.
    ReadSettings(ReadConfigFile(ConfigPathIn(AsaApi::Tools::GetCurrentDir()), ParseInto(pending.load)), pending.load,
                 false);
    // Made before the lists go in place: nothing after that may fail.
    lines = UnfailedLines(pending.load);
  } catch (const std::exception& error) {
    pending.load.outcome = LoadOutcome::Failed;  // a read that ended well and failed after: the lists go empty
    Write(FailureLines(error.what()));
    throw;
  }
  if (pending.load.outcome == LoadOutcome::Loaded) {
    pending.PutInPlace();
  }
  Write(lines);
}
