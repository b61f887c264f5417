// Every entry against every known item: the item index proposes, the plugin's own matcher and rules decide.
#include "judge/matches.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "judge/catalogue.h"
#include "judge/item_index.h"
#include "judge/word_pieces.h"
#include "tool_host.h"

namespace {

// The entry without the "." or "'" that anchors it at a class name's start or end.
std::string Unanchored(const std::string& entry) {
  const std::size_t first = entry.find_first_not_of(".'");
  if (first == std::string::npos) {
    return {};
  }
  return entry.substr(first, entry.find_last_not_of(".'") + 1 - first);
}

}  // namespace

const std::vector<std::size_t>& ItemList::All() const {
  static const std::vector<std::size_t> kNone;
  return items_ ? *items_ : kNone;
}

CatalogueMatches MatchCatalogue(const Judged& judged, const std::vector<std::string>& items) {
  CatalogueMatches out;
  std::vector<std::size_t> first_of_list;  // the first entry of each list, in out.entries
  for (const GrindListInfo& list : kGrindLists) {
    first_of_list.push_back(out.entries.size());
    const std::vector<std::string>& entries = judged.lists.*list.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      out.entries.push_back({list.list, judged.positions.Of(list.list, i), entries[i], {}});
    }
  }
  // Built only for a file with entries: a million items' runs are most of the memory of a run.
  std::optional<ItemIndex> index;
  if (!out.entries.empty()) {
    index.emplace(items);
  }
  // Per item, the first matching entry of each list, as a place in that list.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::array<std::size_t, std::size(kGrindLists)>> first_match(items.size());
  for (auto& firsts : first_match) {
    firsts.fill(kNone);
  }
  // An entry's matches depend on its text alone: a text written many times (or in several lists) is matched once.
  std::unordered_map<std::string_view, std::size_t> first_with_text;
  for (std::size_t c = 0; c < out.entries.size(); ++c) {
    EntryMatches& entry = out.entries[c];
    const auto list = static_cast<std::size_t>(entry.list);
    const auto [earlier, first] = first_with_text.emplace(entry.entry, c);
    if (first) {
      // Each candidate's host string made as it is checked: a copy of every item's would double the catalogue.
      std::vector<std::size_t> caught;
      for (const std::size_t k : index->ItemsHolding(entry.entry)) {
        if (EntryMatchesPath(entry.entry, ToolHostString(index->Units(k)))) {
          caught.push_back(k);
        }
      }
      entry.items = ItemList(std::move(caught));
    } else {
      entry.items = out.entries[earlier->second].items;
    }
    for (const std::size_t k : entry.items) {
      if (first_match[k][list] == kNone) {
        first_match[k][list] = c - first_of_list[list];
      }
    }
  }
  out.verdicts.reserve(items.size());
  const bool whitelist_has_entries = !judged.lists.whitelist.empty();
  for (std::size_t k = 0; k < items.size(); ++k) {
    const GrindDecision decision = DecideWith(whitelist_has_entries, [&](GrindList list) {
      const std::size_t i = first_match[k][static_cast<std::size_t>(list)];
      return i == kNone ? std::nullopt : std::optional<std::size_t>(i);
    });
    out.verdicts.push_back(Describe(items[k], decision, judged));
  }
  // The likeliest meant first: the class name that is the entry, ends with it or holds it
  // as whole word pieces, then the shortest class names and paths.
  // Class names only of the items some entry catches, each once.
  constexpr uint32_t kNoName = UINT32_MAX;
  std::vector<uint32_t> name_of(out.entries.empty() ? 0 : items.size(), kNoName);
  std::vector<std::string> class_names;
  for (const EntryMatches& entry : out.entries) {
    for (const std::size_t item : entry.items) {
      if (name_of[item] == kNoName) {
        name_of[item] = static_cast<uint32_t>(class_names.size());
        class_names.push_back(ClassName(items[item]));
      }
    }
  }
  // Each folded name refers to its class name: made once the names no longer move.
  std::vector<FoldedText> folded_names;
  folded_names.reserve(class_names.size());
  for (const std::string& class_name : class_names) {
    folded_names.emplace_back(class_name);
  }
  for (std::size_t c = 0; c < out.entries.size(); ++c) {
    EntryMatches& entry = out.entries[c];
    // The best first depends on the text alone too: an earlier entry of the same text is ranked already.
    if (const std::size_t earlier = first_with_text.at(entry.entry); earlier != c) {
      entry.items = out.entries[earlier].items;
      continue;
    }
    const std::string name = Unanchored(entry.entry);
    const FoldedText folded_name(name);
    std::vector<std::tuple<int, std::size_t, std::size_t, std::size_t>> ranked;
    ranked.reserve(entry.items.size());
    for (const std::size_t item : entry.items) {
      const uint32_t n = name_of[item];
      ranked.emplace_back(MatchRank(folded_names[n], folded_name), class_names[n].size(), items[item].size(), item);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::size_t> best_first;
    best_first.reserve(ranked.size());
    for (const auto& item : ranked) {
      best_first.push_back(std::get<3>(item));
    }
    entry.items = ItemList(std::move(best_first));
  }
  return out;
}
