// What each entry catches among the known items, turned into findings and the report's part-word list.
#include "catalogue_findings.h"

#include <unordered_map>

#include "catalogue.h"
#include "word_pieces.h"

// Gives an entry at most one finding: no-match when it catches nothing, over-wide when it catches
// too much. An entry with no counted text gets neither.
void CatalogueFindings(const CatalogueMatches& catalogue, const std::vector<std::string>& items,
                       const NearestNames& nearest, std::vector<Finding>& findings) {
  // The same text twice in a file (or a million times) is measured once.
  std::unordered_map<std::string, std::vector<std::string>> suggestions;
  for (const EntryMatches& entry : catalogue.entries) {
    const std::string counted(CountedEntry(entry.entry));
    if (counted.empty()) {
      continue;
    }
    if (entry.items.empty()) {
      // The nearest-name search runs once per distinct text, but each repeated entry still gets
      // its own finding with its own index.
      auto found = suggestions.find(counted);
      if (found == suggestions.end()) {
        found = suggestions.emplace(counted, nearest.Of(counted)).first;
      }
      std::string message = "matches none of the " + std::to_string(items.size()) + " known items";
      // Two suggestions read "; nearest known: A, B"; with none, the message goes straight on to
      // the --items hint.
      for (std::size_t i = 0; i < found->second.size(); ++i) {
        message += (i == 0 ? "; nearest known: " : ", ") + found->second[i];
      }
      message += " (for mod items not in the catalogue, pass them with --items)";
      findings.push_back({"no-match", GrindListKey(entry.list), entry.index, message});
    } else if (entry.list != GrindList::IgnoreList && entry.items.size() > kOverWideItems) {
      findings.push_back({"over-wide", GrindListKey(entry.list), entry.index,
                          "catches " + std::to_string(entry.items.size()) + " of the " + std::to_string(items.size()) +
                              " known items (more than " + std::to_string(kOverWideItems) +
                              "): make sure it is not wider than meant (--matches, --report)"});
    }
  }
}

// Lists, for each plain-word entry, the items whose class name does not hold it as whole pieces;
// entries with no such item are left out.
std::vector<PartWordCatch> PartWordCatches(const CatalogueMatches& catalogue, const std::vector<std::string>& items) {
  std::vector<PartWordCatch> catches;
  std::vector<std::string> class_names;
  // Runs parallel to items, so the item indices in an entry's matches index both. Each class name
  // is worked out once, however many entries catch the item.
  class_names.reserve(items.size());
  for (const std::string& item : items) {
    class_names.push_back(ClassName(item));
  }
  for (std::size_t e = 0; e < catalogue.entries.size(); ++e) {
    const EntryMatches& entry = catalogue.entries[e];
    // Entries with "/", "." or "'" say where in the path they mean to match.
    if (!IsWordText(entry.entry)) {
      continue;
    }
    // Records the entry's position in catalogue.entries, not its entry.index.
    PartWordCatch found{e, {}};
    for (const std::size_t item : entry.items) {
      if (!HoldsAsWholePieces(class_names[item], entry.entry)) {
        found.items.push_back(item);
      }
    }
    if (!found.items.empty()) {
      catches.push_back(std::move(found));
    }
  }
  return catches;
}
