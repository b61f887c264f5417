// Every entry against every known item: the item index proposes, the plugin's own matcher and rules decide.
#include "matches.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <tuple>

#include "catalogue.h"
#include "item_index.h"
#include "standin.h"
#include "word_pieces.h"

namespace {

const char* const kListKeys[] = {"Whitelist", "Blacklist", "IgnoreList"};

// The list of that key, const or not as the settings are.
template <typename Settings>
auto& ListOf(Settings& settings, const std::string& key) {
  return key == "Whitelist" ? settings.whitelist : key == "Blacklist" ? settings.blacklist : settings.ignore_list;
}

// The entry without the "." or "'" that anchors it at a class name's start or end.
std::string Unanchored(const std::string& entry) {
  const std::size_t first = entry.find_first_not_of(".'");
  if (first == std::string::npos) {
    return {};
  }
  return entry.substr(first, entry.find_last_not_of(".'") + 1 - first);
}

}  // namespace

CatalogueMatches MatchCatalogue(const GrindSettings& settings, const std::vector<std::string>& items,
                                const FilePositions& positions) {
  const GrindSettings saved = settings;
  CatalogueMatches out;
  std::vector<std::string> all;
  for (const char* key : kListKeys) {
    const std::vector<std::string>& list = ListOf(saved, key);
    for (std::size_t i = 0; i < list.size(); ++i) {
      out.entries.push_back({key, positions.Of(key, i), list[i], {}});
      all.push_back(list[i]);
    }
  }
  // Entry by entry, so that each item's matching entries come in list order.
  const ItemIndex index(items);
  std::vector<std::vector<std::size_t>> matching_entries(items.size());
  std::vector<FString> paths;
  paths.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    paths.push_back(standin::HostString(index.Units(k)));
  }
  for (std::size_t c = 0; c < all.size(); ++c) {
    for (const std::size_t k : index.ItemsHolding(all[c])) {
      if (EntryMatchesPath(all[c], paths[k])) {
        out.entries[c].items.push_back(k);
        matching_entries[k].push_back(c);
      }
    }
  }
  out.verdicts.reserve(items.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::u16string& units = index.Units(k);
    const FString& path = paths[k];
    GrindSettings matching;
    const std::vector<std::size_t>& matched = matching_entries[k];
    for (const std::size_t c : matched) {
      ListOf(matching, out.entries[c].list).push_back(all[c]);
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
  {
    const std::unique_lock<SettingsLock> lock(grind_settings_mutex);
    grind_settings = saved;
  }
  // The likeliest meant first: the class name that is the entry, ends with it or holds it
  // as whole word pieces, then the shortest class names and paths.
  std::vector<std::string> class_names;
  class_names.reserve(items.size());
  for (const std::string& item : items) {
    class_names.push_back(ClassName(item));
  }
  for (EntryMatches& entry : out.entries) {
    const std::string name = Unanchored(entry.entry);
    std::vector<std::tuple<int, std::size_t, std::size_t, std::size_t>> ranked;
    ranked.reserve(entry.items.size());
    for (const std::size_t item : entry.items) {
      const std::string& class_name = class_names[item];
      ranked.emplace_back(MatchRank(class_name, name), class_name.size(), items[item].size(), item);
    }
    std::sort(ranked.begin(), ranked.end());
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      entry.items[i] = std::get<3>(ranked[i]);
    }
  }
  return out;
}
