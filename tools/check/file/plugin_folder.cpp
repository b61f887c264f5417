// The plugin's folder as the host reads it: Qorvelle.dll, PluginInfo.json's kinds, a Qorvelle.dll.ArkApi.
#include "file/plugin_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "host_lines.h"
#include "settings/settings_loader.h"
#include "utf8_path.h"

namespace {

using nlohmann::json;

// Predicts what the host will do with the plugin's folder by reading its files, without loading
// the plugin. PluginFolderFindings looks for the DLL and a waiting update, and InfoFindings then
// checks PluginInfo.json, whose PreventUnloading decides how a waiting update is described.
// InfoFindings walks kHostFields in order, and the index where it stops decides which later checks
// still apply. ServerFolderOf works apart from these: it turns an install's root into the folder
// the host runs in.
constexpr const char kRefused[] =
    ": the host refuses the plugin with only a warning line in its own log: no Qorvelle at all, and no line of "
    "the plugin's";
// Goes with a Dependencies value of the wrong kind and no other field.
constexpr const char kUntracked[] =
    ": the host starts the plugin (Plugin_Init runs) and then loses track of it, with a warning: it can no longer "
    "unload or update it";

// False for a directory of that name, and also when the query fails, since the error_code keeps it
// from throwing.
bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The fields the host reads, in its order, each as the JSON library's value() takes it with a default of the
// host's type: text only from a string, a float from a number or a boolean, the dependencies only from an array of
// strings, PreventUnloading only from a boolean. The first that does not convert stops the reading, and the fields
// after it stay unread.
struct HostField {
  const char* key;
  const char* kind;
  // Asked only about a key that is present; a missing one is no failure and the reading goes on.
  bool (*converts)(const json&);
};

// An empty array passes, as it holds nothing that is not a string.
bool AllStrings(const json& v) {
  return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); });
}

// clang-format off
const HostField kHostFields[] = {
    {"FullName",         "text",                    [](const json& v) { return v.is_string(); }},
    {"Description",      "text",                    [](const json& v) { return v.is_string(); }},
    {"Version",          "number",                  [](const json& v) { return v.is_number() || v.is_boolean(); }},
    {"MinApiVersion",    "number",                  [](const json& v) { return v.is_number() || v.is_boolean(); }},
    {"Dependencies",     "array of plugin names",   &AllStrings},
    {"PreventUnloading", "boolean (true or false)", [](const json& v) { return v.is_boolean(); }},
};
// clang-format on
constexpr std::size_t kMinApiField = 3;
// This and kMinApiField are positions in kHostFields: adding, removing or moving a row there means
// changing them too, or a bad field gets the wrong consequence.
constexpr std::size_t kDependenciesField = 4;

// A file in the folder whose name is `name` as Windows compares names; empty when there is none.
std::filesystem::path NamedAsWindowsDoes(const std::filesystem::path& folder, const std::string& name) {
  // Folds only ASCII A to Z, so 'D' (68) becomes 'd' (100); the bytes of other UTF-8 letters stay
  // as they are.
  const auto folded = [](std::string text) {
    for (char& c : text) {
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return text;
  };
  std::error_code error;
  // A folder that cannot be opened yields an end iterator, so the loop does not run and the name
  // counts as not there.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (folded(Utf8(entry.path().filename())) == folded(name)) {
      return entry.path();
    }
  }
  return {};
}

// PluginInfo.json's findings; sets `prevent_unloading` when the host would read it so.
void InfoFindings(const std::filesystem::path& folder, std::vector<Finding>& findings, bool& prevent_unloading) {
  const std::filesystem::path found = NamedAsWindowsDoes(folder, "PluginInfo.json");
  // Keeps the spelling on disk when there is one, so a "plugininfo.json" is opened and reported
  // under that name.
  const std::filesystem::path info = found.empty() ? folder / "PluginInfo.json" : found;
  const std::string shown = GenericUtf8(info);
  if (found.empty()) {
    // A missing file is not a refusal: the plugin still loads, and prevent_unloading keeps the
    // caller's false.
    findings.push_back({"plugin-info", "", std::nullopt,
                        shown + " is not there: the host takes its defaults and logs \"Loaded plugin Qorvelle V1 "
                                "(No description)\""});
    return;
  }
  if (!IsFile(info)) {
    findings.push_back({"plugin-info-refused", "", std::nullopt, shown + " is not a file" + kRefused});
    return;
  }
  std::ifstream in(info, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The last argument turns exceptions off: a text that does not parse, an empty one included,
  // comes back as a discarded value.
  const json document = json::parse(bytes, nullptr, false);
  if (document.is_discarded()) {
    findings.push_back({"plugin-info-refused", "", std::nullopt, shown + " is not valid JSON" + kRefused});
    return;
  }
  if (!document.is_object()) {
    findings.push_back({"plugin-info-refused", "", std::nullopt,
                        shown +
                            " is not a JSON object: the host's reading stops at its first field, and without "
                            "MinApiVersion" +
                            kRefused});
    return;
  }
  std::size_t read = 0;  // the fields the host reads before one fails
  for (; read < std::size(kHostFields); ++read) {
    const HostField& field = kHostFields[read];
    const auto value = document.find(field.key);
    if (value != document.end() && !field.converts(*value)) {
      // A "Version" of "1.0" in quotes stops the reading at index 2, which is not above
      // kMinApiField (3), so the host refuses the plugin; the lost fields are then MinApiVersion,
      // Dependencies and PreventUnloading. A bad Dependencies (4) loses track of the plugin, and a
      // bad PreventUnloading (5) costs only its own value.
      const bool refuses = read <= kMinApiField;
      const bool untracked = read == kDependenciesField;
      std::string lost;
      for (std::size_t after = read + 1; after < std::size(kHostFields); ++after) {
        lost += std::string(lost.empty() ? "" : ", ") + kHostFields[after].key;
      }
      findings.push_back({refuses     ? FindingKindName("plugin-info-refused")
                          : untracked ? FindingKindName("plugin-info-untracked")
                                      : FindingKindName("plugin-info-field"),
                          "", std::nullopt,
                          shown + ": \"" + field.key + "\" is " + value->type_name() + ", not " + field.kind +
                              (lost.empty() ? "" : "; the host reads no field after it (" + lost + ")") +
                              (refuses     ? kRefused
                               : untracked ? kUntracked
                                           : ": the host warns and takes false")});
      break;
    }
  }
  // Past this index MinApiVersion is either absent or a number or boolean, so get<float>() cannot
  // throw.
  if (read > kMinApiField) {
    const auto min_api = document.find("MinApiVersion");
    const float wanted = min_api == document.end() ? 0.0F : min_api->get<float>();
    // Zero, whether by default or as written, asks for no minimum, and a value equal to the host's
    // version passes.
    if (wanted != 0.0F && wanted > hostkit::kHostApiVersion) {
      findings.push_back({"plugin-info-refused", "", std::nullopt,
                          shown + ": \"MinApiVersion\" " + min_api->dump() + " is above the host's API version " +
                              hostkit::kHostApiVersionText + kRefused});
    }
  }
  const auto dependencies = document.find("Dependencies");
  // The index shows that the array was checked to hold only strings, which the get<std::string>()
  // calls below rely on.
  if (read > kDependenciesField && dependencies != document.end()) {
    for (const json& name : *dependencies) {
      if (NamedAsWindowsDoes(folder.parent_path(), name.get<std::string>()).empty()) {
        findings.push_back({"plugin-dependency", "", std::nullopt,
                            shown + ": the plugin " + Quoted(name.get<std::string>()) +
                                " it depends on has no folder beside it: the host logs an error for it"});
      }
    }
  }
  const auto prevent = document.find("PreventUnloading");
  // True only when every field was read: after a bad field earlier in the order, a
  // PreventUnloading of true in the file has no effect.
  prevent_unloading = read == std::size(kHostFields) && prevent != document.end() && prevent->get<bool>();
}

}  // namespace

// A folder with its own ArkApi is used as given, even if another lies deeper. When neither place
// has one, dir comes back unchanged.
ServerFolder ServerFolderOf(const std::string& dir) {
  const std::filesystem::path given = PathFromUtf8(dir);
  const std::filesystem::path inside = given / "ShooterGame" / "Binaries" / "Win64";
  std::error_code error;
  if (!std::filesystem::is_directory(given / "ArkApi", error) &&
      std::filesystem::is_directory(inside / "ArkApi", error)) {
    return {GenericUtf8(inside), true};
  }
  return {dir, false};
}

Finding InstallRootFinding(const std::string& root, const std::string& used) {
  return {"server-folder", "", std::nullopt,
          root + " is an install's root: the host runs in " + used + ", whose ArkApi folder this check reads"};
}

// Compares the kinds by their text, so renaming one where the findings are made must be matched
// here. A pending update without a DLL does not count, because the host puts the new file in place
// at the next start; nor does the untracked kind, as Plugin_Init still runs.
bool StopsQorvelle(const Finding& finding) {
  return finding.kind == "plugin-missing" || finding.kind == "plugin-info-refused";
}

std::vector<Finding> PluginFolderFindings(const std::string& server_dir) {
  std::vector<Finding> findings;
  const std::filesystem::path folder = PathFromUtf8(PluginFolderIn(server_dir));
  const bool pending = !NamedAsWindowsDoes(folder, "Qorvelle.dll.ArkApi").empty();
  const std::filesystem::path dll = NamedAsWindowsDoes(folder, "Qorvelle.dll");
  // A directory named Qorvelle.dll counts as no DLL. With an update waiting, the finding is
  // plugin-update instead of plugin-missing.
  if (dll.empty() || !IsFile(dll)) {
    findings.push_back({pending ? FindingKindName("plugin-update") : FindingKindName("plugin-missing"), "",
                        std::nullopt,
                        GenericUtf8(folder / "Qorvelle.dll") +
                            (pending ? " is not there: the host puts Qorvelle.dll.ArkApi in its place at the next "
                                       "start"
                                     : " is not there: the host loads no Qorvelle from this folder")});
  }
  // InfoFindings must run before the last check, which words the waiting update by this flag.
  bool prevent_unloading = false;
  InfoFindings(folder, findings, prevent_unloading);
  // Covers the update that waits beside an existing DLL; the one without a DLL was reported above,
  // so a waiting update is reported once.
  if (pending && !dll.empty() && IsFile(dll)) {
    findings.push_back(
        {"plugin-update", "", std::nullopt,
         GenericUtf8(folder / "Qorvelle.dll.ArkApi") +
             (prevent_unloading
                  ? " waits: PluginInfo.json's PreventUnloading defers it to the next start, with a warning"
                  : " waits: the host replaces Qorvelle.dll with it at the next start, or, with "
                    "AutomaticPluginReloading on in its own config.json, while running (it saves the world, calls "
                    "Plugin_Unload, copies, loads, calls Plugin_Init and logs \"Reloaded plugin - Qorvelle\")")});
  }
  return findings;
}
