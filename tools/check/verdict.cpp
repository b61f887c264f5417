// Judging one path with the plugin's own evaluation, and naming what decided it.
#include "verdict.h"

#include <vector>

#include "grinding/grind_rules.h"
#include "standin.h"

Verdict Judge(const std::string& path_utf8) {
  const FString path = standin::HostString(standin::FromUtf8(path_utf8));
  Verdict v;
  v.path = path_utf8;
  const auto first_match = [&](const char* key, const std::vector<std::string>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (EntryMatchesPath(list[i], path)) {
        v.list = key;
        v.index = i;
        v.entry = list[i];
        return true;
      }
    }
    return false;
  };
  const GrindVerdict verdict = EvaluateGrindRules(path, [] { return false; });
  if (first_match("Blacklist", grind_settings.blacklist)) {
    v.reason = "a Blacklist entry matches: grinding is prevented";
  } else if (!grind_settings.whitelist.empty()) {
    v.reason = first_match("Whitelist", grind_settings.whitelist)
                   ? "a Whitelist entry matches: grinding is allowed"
                   : "no Whitelist entry matches while Whitelist has entries: the game's own setting stays";
  } else {
    v.reason = first_match("IgnoreList", grind_settings.ignore_list)
                   ? "an IgnoreList entry matches: the game's own setting stays"
                   : "no entry matches while Whitelist is empty: grinding is allowed";
  }
  v.verdict = verdict == GrindVerdict::ForcePrevent ? "ForcePrevent"
              : verdict == GrindVerdict::Allow      ? "Allow"
                                                    : "Unchanged";
  return v;
}
