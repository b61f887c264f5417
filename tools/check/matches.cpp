// Every entry against every known item: the automaton proposes, the plugin's own matcher and rules decide.
#include "matches.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>

#include "catalogue.h"
#include "entry_automaton.h"
#include "standin.h"

namespace {

const char* const kListKeys[] = {"Whitelist", "Blacklist", "IgnoreList"};

// The list of that key, const or not as the settings are.
template <typename Settings>
auto& ListOf(Settings& settings, const std::string& key) {
  return key == "Whitelist" ? settings.whitelist : key == "Blacklist" ? settings.blacklist : settings.ignore_list;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

// Myers' bit-parallel search: one machine word a text character.
std::size_t SubstringDistance(const std::string& pattern, const std::string& text) {
  const std::size_t m = std::min<std::size_t>(pattern.size(), 64);
  if (m == 0) {
    return 0;
  }
  uint64_t peq[256] = {};
  for (std::size_t i = 0; i < m; ++i) {
    peq[static_cast<unsigned char>(Lower(pattern[i]))] |= uint64_t{1} << i;
  }
  const uint64_t last = uint64_t{1} << (m - 1);
  uint64_t pv = ~uint64_t{0};
  uint64_t mv = 0;
  std::size_t score = m;
  std::size_t best = m;
  for (const char t : text) {
    const uint64_t eq = peq[static_cast<unsigned char>(Lower(t))];
    const uint64_t xv = eq | mv;
    const uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
    uint64_t ph = mv | ~(xh | pv);
    uint64_t mh = pv & xh;
    if ((ph & last) != 0) {
      ++score;
    } else if ((mh & last) != 0) {
      --score;
    }
    ph <<= 1;
    mh <<= 1;
    pv = mh | ~(xv | ph);
    mv = ph & xv;
    best = std::min(best, score);
  }
  return best + (pattern.size() - m);
}

CatalogueMatches MatchCatalogue(const GrindSettings& settings, const std::vector<std::string>& items) {
  const GrindSettings saved = settings;
  CatalogueMatches out;
  std::vector<std::string> all;
  for (const char* key : kListKeys) {
    const std::vector<std::string>& list = ListOf(saved, key);
    for (std::size_t i = 0; i < list.size(); ++i) {
      out.entries.push_back({key, i, list[i], {}});
      all.push_back(list[i]);
    }
  }
  const EntryAutomaton automaton(all);
  out.verdicts.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::u16string units = standin::FromUtf8(items[k]);
    const FString path = standin::HostString(units);
    GrindSettings matching;
    std::vector<std::size_t> matched;
    for (const std::size_t c : automaton.EntriesIn(units)) {
      if (EntryMatchesPath(all[c], path)) {
        out.entries[c].items.push_back(k);
        ListOf(matching, out.entries[c].list).push_back(all[c]);
        matched.push_back(c);
      }
    }
    // Longer than the path, so it matches nothing: keeps the Whitelist in force.
    if (!saved.whitelist.empty() && matching.whitelist.empty()) {
      matching.whitelist.emplace_back(units.size() + 1, 'x');
    }
    GrindVerdict verdict;
    {
      const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
      grind_settings = std::move(matching);
    }
    verdict = EvaluateGrindRules(path, [] { return false; });
    const std::string deciding = verdict == GrindVerdict::ForcePrevent ? "Blacklist"
                                 : !saved.whitelist.empty()            ? "Whitelist"
                                 : verdict == GrindVerdict::Unchanged  ? "IgnoreList"
                                                                       : "";
    const auto first =
        std::find_if(matched.begin(), matched.end(), [&](std::size_t c) { return out.entries[c].list == deciding; });
    if (!deciding.empty() && first != matched.end()) {
      out.verdicts.push_back(Describe(items[k], verdict, !saved.whitelist.empty(), deciding, out.entries[*first].index,
                                      out.entries[*first].entry));
    } else {
      out.verdicts.push_back(Describe(items[k], verdict, !saved.whitelist.empty(), "", 0, ""));
    }
  }
  const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
  grind_settings = saved;
  return out;
}

std::vector<std::string> UniqueClassNames(const std::vector<std::string>& items) {
  std::set<std::string> names;
  for (const std::string& item : items) {
    names.insert(ClassName(item));
  }
  return {names.begin(), names.end()};
}

std::vector<std::string> NearestClassNames(const std::string& entry, const std::vector<std::string>& names) {
  const std::string counted = entry.substr(0, entry.find('\0'));
  if (counted.size() < 4) {
    return {};
  }
  const std::size_t limit = counted.size() <= 8 ? 1 : counted.size() <= 16 ? 2 : 3;
  std::vector<std::pair<std::size_t, std::string>> close;
  for (const std::string& name : names) {
    const std::size_t distance = SubstringDistance(counted, name);
    if (distance <= limit) {
      close.emplace_back(distance, name);
    }
  }
  std::sort(close.begin(), close.end());
  std::vector<std::string> nearest;
  for (std::size_t i = 0; i < close.size() && i < 3; ++i) {
    nearest.push_back(close[i].second);
  }
  return nearest;
}
