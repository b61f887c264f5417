// The plugin's folder as the host reads it: Qorvelle.dll, PluginInfo.json's kinds, a Qorvelle.dll.ArkApi.
#include "plugin_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "utf8_path.h"

namespace {

using nlohmann::json;

// Both texts open with a colon because InfoFindings appends them straight after the words that say
// what is wrong. Their choice goes with the finding's kind, so a refusing kind must carry this
// one.
constexpr const char kRefused[] =
    ": the host refuses the plugin with only a warning line in its own log: no Qorvelle at all, and no line of "
    "the plugin's";
constexpr const char kUntracked[] =
    ": the host starts the plugin (Plugin_Init runs) and then loses track of it, with a warning: it can no longer "
    "unload or update it";

// The error_code overload keeps a path that cannot be examined from throwing: it counts as no
// file. A folder of that name gives false too, so callers that need to tell "absent" from "not a
// file" ask Exists first.
bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// True for a folder as well as a file, which the dependency check needs. As in IsFile, a failed
// lookup reads as false instead of throwing.
bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

// The kind the host wants of each key it reads, and whether a value of another kind refuses the plugin.
struct InfoKey {
  // The table is consulted for keys that are present. A key the document lacks gives no finding,
  // whatever `refuses` says.
  const char* key;
  const char* kind;
  // A plain function pointer, so an entry's lambda can capture nothing.
  bool (*fits)(const json&);
  bool refuses;  // else the host starts the plugin and loses track of it
};

// clang-format off
const InfoKey kInfoKeys[] = {
    {"FullName",         "text",                    [](const json& v) { return v.is_string(); },  true},
    {"Description",      "text",                    [](const json& v) { return v.is_string(); },  true},
    {"Version",          "number",                  [](const json& v) { return v.is_number(); },  true},
    {"MinApiVersion",    "number",                  [](const json& v) { return v.is_number(); },  true},
    {"Dependencies",     "array of plugin names",   [](const json& v) { return v.is_array(); },   false},
    {"PreventUnloading", "boolean (true or false)", [](const json& v) { return v.is_boolean(); }, false},
};
// clang-format on

// PluginInfo.json's findings; sets `prevent_unloading` when it says so.
void InfoFindings(const std::filesystem::path& folder, std::vector<Finding>& findings, bool& prevent_unloading) {
  // The three early returns below leave `prevent_unloading` as the caller set it, so the caller
  // has to initialise it.
  const std::filesystem::path info = folder / "PluginInfo.json";
  const std::string shown = GenericUtf8(info);
  // Absence comes first because IsFile is false for a missing path too. A missing file gives the
  // kind "plugin-info", which StopsQorvelle does not count: the host still loads the plugin with
  // its defaults.
  if (!Exists(info)) {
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
  // With exceptions turned off, a syntax error comes back as a discarded value. An empty file ends
  // that way too and is reported as not valid JSON.
  const json document = json::parse(bytes, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    findings.push_back({"plugin-info-refused", "", std::nullopt,
                        shown + (document.is_discarded() ? " is not valid JSON" : " is not a JSON object") + kRefused});
    return;
  }
  // The loop does not stop at the first misfit, so one run reports each wrong key. For example
  // "Version": "1.0" is a string where the table wants a number, so it yields a
  // "plugin-info-refused" finding saying "Version" is string, not number. A key set to null is
  // present and fits no row, so it is reported as well.
  for (const InfoKey& k : kInfoKeys) {
    const auto value = document.find(k.key);
    if (value == document.end() || k.fits(*value)) {
      continue;
    }
    findings.push_back({k.refuses ? FindingKindName("plugin-info-refused") : FindingKindName("plugin-info-untracked"),
                        "", std::nullopt,
                        shown + ": \"" + k.key + "\" is " + value->type_name() + ", not " + k.kind +
                            (k.refuses ? kRefused : kUntracked)});
  }
  const auto dependencies = document.find("Dependencies");
  // A Dependencies of another kind was already reported by the loop above, so it is passed over
  // here.
  if (dependencies != document.end() && dependencies->is_array()) {
    for (const json& name : *dependencies) {
      // Plugins are sibling folders, so a name is looked up in the parent of this plugin's folder.
      // Elements that are not text are skipped, since get<std::string> would throw on them.
      if (name.is_string() && !Exists(folder.parent_path() / PathFromUtf8(name.get<std::string>()))) {
        findings.push_back({"plugin-dependency", "", std::nullopt,
                            shown + ": the plugin " + Quoted(name.get<std::string>()) +
                                " it depends on has no folder beside it: the host logs an error for it"});
      }
    }
  }
  const auto prevent = document.find("PreventUnloading");
  // The kind is tested before get<bool>, which throws on a value that is not a boolean. A missing
  // or misfitting key counts as false.
  prevent_unloading = prevent != document.end() && prevent->is_boolean() && prevent->get<bool>();
}

}  // namespace

// Works on the kind strings, so renaming either kind where it is pushed must be matched here.
// "plugin-update" and "plugin-info-untracked" do not stop the plugin: in both cases the host ends
// up running it.
bool StopsQorvelle(const Finding& finding) {
  return finding.kind == "plugin-missing" || finding.kind == "plugin-info-refused";
}

std::vector<Finding> PluginFolderFindings(const std::string& server_dir) {
  std::vector<Finding> findings;
  const std::filesystem::path folder = PathFromUtf8(server_dir) / "ArkApi" / "Plugins" / "Qorvelle";
  // Read once, up front, because a waiting update changes what a missing DLL means.
  const bool pending = Exists(folder / "Qorvelle.dll.ArkApi");
  // Without the DLL, a waiting update makes this "plugin-update" and not "plugin-missing", so
  // StopsQorvelle stays false: the next start puts the DLL in place.
  if (!IsFile(folder / "Qorvelle.dll")) {
    findings.push_back({pending ? FindingKindName("plugin-update") : FindingKindName("plugin-missing"), "",
                        std::nullopt,
                        GenericUtf8(folder / "Qorvelle.dll") +
                            (pending ? " is not there: the host puts Qorvelle.dll.ArkApi in its place at the next "
                                       "start"
                                     : " is not there: the host loads no Qorvelle from this folder")});
  }
  bool prevent_unloading = false;
  // Has to run before the update finding below, whose wording depends on the flag it sets.
  InfoFindings(folder, findings, prevent_unloading);
  // The DLL is asked for again so that an update without a DLL, already reported above, does not
  // give a second "plugin-update".
  if (pending && IsFile(folder / "Qorvelle.dll")) {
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
