#include "judge/blacklisted_first.h"

#include "host_strings.h"
#include "host_text.h"
#include "judge/entry_search.h"
#include "tool_host.h"

std::u16string WidenedEntry(const std::string& entry) {
  std::u16string units;
  for (const char byte : CountedEntry(entry)) {
    units.push_back(hostkit::WidenedUnit(byte));
  }
  return units;
}

BlacklistedFirst::BlacklistedFirst(const GrindSettings& lists) {
  // Only the other lists are searched for Blacklist entries: a file of Blacklist entries alone builds nothing.
  if (lists.whitelist.empty() && lists.ignore_list.empty()) {
    return;
  }
  const EntrySearch blacklist(lists.blacklist);
  for (const GrindListInfo& list : kGrindLists) {
    if (list.list == GrindList::Blacklist) {
      continue;
    }
    const std::vector<std::string>& entries = lists.*list.entries;
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (CountedEntry(entries[k]).empty()) {
        continue;
      }
      const std::u16string units = WidenedEntry(entries[k]);
      const FString host_units = ToolHostString(units);
      // The lowest that occurs, which the search finds without the copies of every text; only where the plugin's
      // matcher does not confirm it, every one in turn.
      if (const std::optional<std::size_t> lowest = blacklist.FirstEntryIn(units);
          lowest && EntryMatchesPath(lists.blacklist[*lowest], host_units)) {
        inside_.emplace(std::pair{list.list, k}, *lowest);
        continue;
      }
      for (const std::size_t b : blacklist.EntriesIn(units)) {
        if (EntryMatchesPath(lists.blacklist[b], host_units)) {
          inside_.emplace(std::pair{list.list, k}, b);
          break;
        }
      }
    }
  }
}

std::optional<std::size_t> BlacklistedFirst::Of(GrindList list, std::size_t k) const {
  const auto found = inside_.find({list, k});
  return found == inside_.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}
