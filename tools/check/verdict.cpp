// Judging one path with the plugin's own evaluation, and naming what decided it.
#include "verdict.h"

#include <utility>
#include <vector>

#include "standin.h"

// Turns the plugin's evaluation of one path into a Verdict naming the deciding list, entry and
// place in the file. PositionsIn records where string elements stand in the JSON arrays; Judge
// evaluates the path, searches the list the outcome points to for its first match in the shared
// grind_settings, and converts that index through FilePositions::Of before Describe words the
// result. The positions must come from the document those settings were loaded from, or the
// reported index names another entry.
std::size_t FilePositions::Of(const std::string& list, std::size_t i) const {
  const std::vector<std::size_t>& of = list == "Whitelist" ? whitelist : list == "Blacklist" ? blacklist : ignore_list;
  return i < of.size() ? of[i] : i;
}

FilePositions PositionsIn(const nlohmann::json& document) {
  FilePositions positions;
  if (!document.is_object()) {
    return positions;
  }
  for (const auto& [key, into] :
       {std::pair{"Whitelist", &positions.whitelist}, std::pair{"Blacklist", &positions.blacklist},
        std::pair{"IgnoreList", &positions.ignore_list}}) {
    // A missing or non-array list keeps its positions empty, and Of then hands the loaded index
    // back unchanged.
    if (!document.contains(key) || !document.at(key).is_array()) {
      continue;
    }
    const nlohmann::json& array = document.at(key);
    for (std::size_t i = 0; i < array.size(); ++i) {
      // Skipped elements still count: ["a", 5, "b"] gives 0 and 2, so loaded entry 1 is reported
      // at 2.
      if (array[i].is_string()) {
        into->push_back(i);
      }
    }
  }
  return positions;
}

const char* VerdictName(GrindVerdict verdict) {
  return verdict == GrindVerdict::ForcePrevent ? "ForcePrevent"
         : verdict == GrindVerdict::Allow      ? "Allow"
                                               : "Unchanged";
}

Verdict Describe(const std::string& path, GrindVerdict verdict, bool whitelist_has_entries, const std::string& list,
                 std::size_t index, const std::string& entry) {
  Verdict v;
  v.path = path;
  v.verdict = VerdictName(verdict);
  if (!list.empty()) {
    v.list = list;
    v.index = index;
    v.entry = entry;
  }
  if (verdict == GrindVerdict::ForcePrevent) {
    v.reason = "a Blacklist entry matches: grinding is prevented";
  } else if (whitelist_has_entries) {
    v.reason = verdict == GrindVerdict::Allow
                   ? "a Whitelist entry matches: grinding is allowed"
                   : "no Whitelist entry matches while Whitelist has entries: the game's own setting stays";
  } else {
    v.reason = verdict == GrindVerdict::Unchanged ? "an IgnoreList entry matches: the game's own setting stays"
                                                  : "no entry matches while Whitelist is empty: grinding is allowed";
  }
  return v;
}

Verdict Judge(const std::string& path_utf8, const FilePositions& positions) {
  const FString path = standin::HostString(standin::FromUtf8(path_utf8));
  const GrindVerdict verdict = EvaluateGrindRules(path, [] { return false; });
  // IgnoreList is searched only when Whitelist is empty. Allow with an empty Whitelist has no
  // deciding entry, so the key stays empty and the search is skipped.
  const char* key = verdict == GrindVerdict::ForcePrevent ? "Blacklist"
                    : !grind_settings.whitelist.empty()   ? "Whitelist"
                    : verdict == GrindVerdict::Unchanged  ? "IgnoreList"
                                                          : "";
  const std::vector<std::string>* list = verdict == GrindVerdict::ForcePrevent ? &grind_settings.blacklist
                                         : !grind_settings.whitelist.empty()   ? &grind_settings.whitelist
                                                                               : &grind_settings.ignore_list;
  if (*key != '\0') {
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (EntryMatchesPath((*list)[i], path)) {
        return Describe(path_utf8, verdict, !grind_settings.whitelist.empty(), key, positions.Of(key, i), (*list)[i]);
      }
    }
  }
  // Also reached when a filled Whitelist holds no match: the verdict then carries a reason but no
  // list or entry.
  return Describe(path_utf8, verdict, !grind_settings.whitelist.empty(), "", 0, "");
}
