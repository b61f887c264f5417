// Loading the grinding settings from the plugin's config.json.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <spdlog/logger.h>
#include <nlohmann/json.hpp>

#include "grinding/grind_rules.h"

// The last document read from config.json; null until the first read.
extern nlohmann::json settings_document;

enum class LoadOutcome {
  Loaded,
  Missing,     // nothing there: the lists stay empty
  Unreadable,  // something there gives no file's bytes: the lists stay empty
  Failed,      // the bytes were read and the library threw: the lists go empty
};

// Why a load failed, from the exception the library threw.
struct LoadFailure {
  // NumberOverflow: a number larger than the library reads (about 1.8e308); OutOfRange: the library's others.
  enum class Kind { Parse, Type, NumberOverflow, OutOfRange, OutOfMemory, Other };
  Kind kind = Kind::Other;
  int id = 0;                       // the library's exception id, 0 for others
  std::string text;                 // what(), as the plugin logs it
  std::optional<std::size_t> byte;  // Parse: the count of bytes read when the parser stopped
  std::string number;               // NumberOverflow: the number as the file writes it, when the library names it
};

// Where each loaded entry stands in its array in the file (non-strings counted), which is where an administrator
// edits it.
struct EntryPositions {
  std::vector<std::size_t> whitelist;
  std::vector<std::size_t> blacklist;
  std::vector<std::size_t> ignore_list;

  std::vector<std::size_t>& In(GrindList list);
  // The position of the `i`th loaded entry of `list`.
  std::size_t Of(GrindList list, std::size_t i) const;
};

// One load as a value: what the plugin would log, hold and have read.
// NOLINTNEXTLINE(bugprone-exception-escape): only the library's document may throw on construction, before any change.
struct SettingsLoad {
  LoadOutcome outcome = LoadOutcome::Missing;
  std::string problem;                   // Unreadable: why, in a few words
  LoadFailure failure;                   // Failed
  std::string bytes;                     // every byte read (Loaded, Failed)
  std::size_t parsed = 0;                // how many of `bytes` the parse took: where it stopped, when it failed
  bool bytes_whole = false;              // `bytes` run to the file's end
  bool read = false;                     // the file's bytes were read and their parse begun
  nlohmann::json document;               // as parsed; whole only when the parse ended without an error
  bool document_whole = false;           // the parse ended without an error: `document` is the file's
  std::string failing_key;               // the key whose value failed the load after the parse ("Debug"), if one did
  std::optional<bool> text_after_value;  // looked past the value: whether text follows it (none: not that far)
  std::optional<bool> debug;             // "Debug" when it was read, even if the load failed after it
  GrindSettings lists;                   // the lists the plugin would hold: empty unless Loaded
  EntryPositions positions;              // of the entries of `lists` in the file
};

// The settings file's one key beside the three lists (kGrindLists names those).
constexpr char kDebugKey[] = "Debug";

// Every key the loader reads, and the kind of value each takes: what a key of the file means is looked up here.
enum class SettingsValue { Boolean, List };
struct SettingsKey {
  const char* key;
  SettingsValue value;
};
inline constexpr SettingsKey kSettingsKeys[] = {
    {kDebugKey, SettingsValue::Boolean},
    {kGrindLists[0].key, SettingsValue::List},
    {kGrindLists[1].key, SettingsValue::List},
    {kGrindLists[2].key, SettingsValue::List},
};
// The key of that name exactly, if the loader reads one.
const SettingsKey* SettingsKeyNamed(std::string_view key);
// Whether `value` is of the kind the key takes (anything else fails the load or is ignored).
bool TakesValue(const SettingsKey& key, const nlohmann::json& value);

// The plugin's folder inside a server folder, and the settings file in it, where the plugin looks for it.
std::string PluginFolderIn(const std::string& server_dir);
std::string ConfigPathIn(const std::string& server_dir);

// Appends the entries of the document's three lists as the loader reads them:
// the string elements of each array, in order; a missing key, a value that is
// no array, or a document that is no object gives none.
// With `positions`, where each entry stood in its array.
void ReadLists(const nlohmann::json& document, GrindSettings& lists, EntryPositions* positions = nullptr);

// `file` read and parsed as the plugin reads its own, with nothing logged and
// nothing put in place. With `look_past_value` (the dry run, never the plugin)
// the read goes on past the value, up to 16 MiB, to tell whether text follows
// it. Throws only what allocation throws outside the parse.
SettingsLoad LoadSettingsFrom(const std::filesystem::path& file, bool look_past_value = false);

// One line the plugin logs for a load.
struct LoadLine {
  spdlog::level::level_enum level;
  std::string message;
};

// The lines of a load, as data: what LoadSettings and LogSettingsLoad both write, so the two cannot differ.
std::vector<LoadLine> LoadLines(const SettingsLoad& load);

// The outcome a load's first line tells, when `message` is one (a log read back).
std::optional<LoadOutcome> OutcomeOfLoadLine(std::string_view message);

// The lines the plugin logs for that load, as LoadSettings logs them.
void LogSettingsLoad(const SettingsLoad& load);

// Refills the settings from <current dir>/ArkApi/Plugins/Qorvelle/config.json. A
// missing file leaves the lists empty and returns; an unusable one logs, empties
// the lists and rethrows the library's exception. Never resets `debug`.
void LoadSettings();
