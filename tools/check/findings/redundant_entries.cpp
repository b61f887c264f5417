// Entries that hold another entry of their own list as a part: each searched for the others inside it, every hit
// confirmed by the plugin's matcher.
#include "findings/redundant_entries.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "judge/blacklisted_first.h"
#include "judge/entry_search.h"
#include "judge/word_pieces.h"
#include "on_threads.h"
#include "program.h"
#include "tool_host.h"

void AddRedundantEntries(const GrindSettings& lists, const FilePositions& positions, std::vector<Finding>& findings) {
  for (const GrindListInfo& list : kGrindLists) {
    const std::vector<std::string>& entries = lists.*list.entries;
    if (entries.size() < 2) {
      continue;
    }
    const EntrySearch search(entries);
    // Copies of one text that differ in ASCII case: of each text, the first index of each way it is written.
    std::unordered_map<std::string, std::vector<std::size_t>> written;
    for (std::size_t i = 0; search.MayHoldCopies() && i < entries.size(); ++i) {
      std::vector<std::size_t>& ways = written[Folded(std::string(CountedEntry(entries[i])))];
      if (std::none_of(ways.begin(), ways.end(), [&](std::size_t w) { return entries[w] == entries[i]; })) {
        ways.push_back(i);
      }
    }
    // Per entry, the first of its list it holds: each entry on its own, so a million of them are shared out over
    // the threads, and the findings then made in the entries' order.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> held(entries.size(), kNone);
    InParts(entries.size(), WorkerThreads(), [&](std::size_t begin, std::size_t end) {
      std::vector<std::size_t> candidates;
      for (std::size_t i = begin; i < end; ++i) {
        const std::string_view counted = CountedEntry(entries[i]);
        if (counted.empty()) {
          continue;
        }
        const std::u16string units = WidenedEntry(entries[i]);
        // Of a shorter text, its first copy holds as well as any (the copies match alike). Of its own text, the same
        // bytes are a repeated entry (a finding of its own), and of two that differ only in case the later one is
        // the one that changes nothing: the first way of writing it that is not this one's, if it comes earlier.
        candidates.clear();
        for (const std::size_t j : search.LowestOfEachTextIn(units)) {
          const std::size_t length = CountedEntry(entries[j]).size();
          if (length == 0) {
            continue;  // an empty entry matches everything: a finding of its own
          }
          if (length < counted.size()) {
            candidates.push_back(j);
            continue;
          }
          if (j == i) {
            continue;  // its text's first copy: none comes before it
          }
          for (const std::size_t w : written.at(Folded(std::string(counted)))) {
            if (w < i && entries[w] != entries[i]) {
              candidates.push_back(w);
              break;
            }
          }
        }
        std::sort(candidates.begin(), candidates.end());
        for (const std::size_t j : candidates) {
          if (EntryMatchesPath(entries[j], ToolHostString(units))) {  // the fast filter's hit, confirmed
            held[i] = j;
            break;
          }
        }
      }
    });
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (const std::size_t j = held[i]; j != kNone) {
        findings.push_back({"redundant-entry", list.key, positions.Of(list.list, i),
                            "holds " + std::string(list.key) + "[" + std::to_string(positions.Of(list.list, j)) + "] " +
                                Quoted(entries[j]) +
                                " as a part: every path it matches, that entry matches "
                                "too, so it changes nothing"});
      }
    }
  }
}
