// What each entry catches among the known items, turned into findings and the report's part-word list.
#include "findings/catalogue_findings.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "judge/catalogue.h"
#include "judge/item_index.h"
#include "judge/nearest_names.h"
#include "judge/word_pieces.h"
#include "on_threads.h"
#include "program.h"
#include "tool_host.h"

void CatalogueFindings(const CatalogueMatches& catalogue, const std::vector<std::string>& items,
                       std::vector<Finding>& findings) {
  // The same text twice in a file (or a million times) is measured once, and the texts shared out over the
  // threads.
  std::unordered_map<std::string_view, std::size_t> text_of;
  std::vector<std::string_view> texts;
  for (const EntryMatches& entry : catalogue.entries) {
    const std::string_view counted = CountedEntry(entry.entry);
    if (!counted.empty() && entry.items.empty() && text_of.emplace(counted, texts.size()).second) {
      texts.push_back(counted);
    }
  }
  std::vector<std::vector<std::string>> suggestions(texts.size());
  if (!texts.empty()) {
    const NearestNames nearest(items);
    InParts(texts.size(), WorkerThreads(), [&](std::size_t begin, std::size_t end) {
      NearestNames::Counts counts(nearest);
      for (std::size_t t = begin; t < end; ++t) {
        suggestions[t] = nearest.Of(std::string(texts[t]), counts);
      }
    });
  }
  for (const EntryMatches& entry : catalogue.entries) {
    const std::string_view counted = CountedEntry(entry.entry);
    if (counted.empty()) {
      continue;
    }
    if (entry.items.empty()) {
      const std::vector<std::string>& nearest = suggestions[text_of.at(counted)];
      std::string message = "matches none of the " + std::to_string(items.size()) + " known items";
      for (std::size_t i = 0; i < nearest.size(); ++i) {
        message += (i == 0 ? "; nearest known: " : ", ") + nearest[i];
      }
      findings.push_back({"no-match", GrindListKey(entry.list), entry.index, message});
      findings.back().advice = Advice::ModItems;
    } else if (entry.list != GrindList::IgnoreList && entry.items.size() > kOverWideItems) {
      findings.push_back({"over-wide", GrindListKey(entry.list), entry.index,
                          "catches " + std::to_string(entry.items.size()) + " of the " + std::to_string(items.size()) +
                              " known items (more than " + std::to_string(kOverWideItems) +
                              "): make sure it is not wider than meant"});
      findings.back().advice = Advice::SeeMatches;
    }
  }
}

namespace {

// "2 known items: A, B" from the class names of the first few.
// The path's folders before its class, as far as the first one it does not share with `other`: what tells two items
// of one class name apart (two mods' copies).
std::string Folder(const std::string& path, const std::string& other) {
  const std::size_t end = path.rfind('/');
  std::size_t at = 0;
  while (at < path.size() && at < other.size() && path[at] == other[at]) {
    ++at;
  }
  const std::size_t cut = path.find('/', at);
  return path.substr(0, std::min(cut == std::string::npos ? end : cut, end) + 1);
}

std::string Caught(const std::vector<std::size_t>& caught, const std::vector<std::string>& items) {
  std::string text = std::to_string(caught.size()) + (caught.size() == 1 ? " known item" : " known items");
  const std::size_t shown = std::min<std::size_t>(caught.size(), 3);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string& path = items[caught[i]];
    std::string name = ClassName(path);
    for (std::size_t j = 0; j < shown; ++j) {
      if (j != i && ClassName(items[caught[j]]) == name) {
        name += " (" + Folder(path, items[caught[j]]) + "...)";
        break;
      }
    }
    text += (i == 0 ? ": " : ", ") + name;
  }
  return text + (caught.size() > 3 ? ", ..." : "");
}

}  // namespace

void VerifyFixes(const CatalogueMatches& catalogue, const std::vector<std::string>& items,
                 std::vector<Finding>& findings) {
  // Built at the first fix: a file may hold tens of thousands of them, each checked against every item.
  std::optional<ItemIndex> index;
  std::map<std::pair<std::string_view, std::size_t>, const EntryMatches*> entry_at;
  for (const EntryMatches& entry : catalogue.entries) {
    entry_at.emplace(std::pair<std::string_view, std::size_t>(GrindListKey(entry.list), entry.index), &entry);
  }
  for (Finding& f : findings) {
    if (!f.fix) {
      continue;
    }
    if (f.kind == "class-suffix" && f.index) {
      const auto entry = entry_at.find({f.key, *f.index});
      if (entry != entry_at.end() && !entry->second->items.empty()) {
        f.message += "; as written it catches only names that go on after its \"_C\": " +
                     Caught(entry->second->items.All(), items);
      }
    }
    if (items.empty()) {
      f.message += "; with no known items to check a replacement against, none is proposed";
      f.fix.reset();
      continue;
    }
    if (!index) {
      index.emplace(items);
    }
    // The index proposes, the plugin's matcher decides.
    std::vector<std::size_t> caught;
    for (const std::size_t k : index->ItemsHolding(*f.fix)) {
      if (EntryMatchesPath(*f.fix, ToolHostString(index->Units(k)))) {
        caught.push_back(k);
      }
    }
    if (!caught.empty() && caught.size() <= kMostFixItems) {
      f.fix_catches = "it catches " + Caught(caught, items);
      f.message += "; write " + Quoted(*f.fix) + " instead (" + f.fix_catches + ")";
    } else {
      f.message += "; no replacement is proposed: " + Quoted(*f.fix) + " would catch " +
                   (caught.empty() ? std::string("none of the known items") : Caught(caught, items));
      f.fix.reset();
    }
  }
}

void ShadowedEntries(const CatalogueMatches& catalogue, const BlacklistedFirst& blacklisted_first,
                     const std::vector<std::string>& items, std::vector<Finding>& findings) {
  std::map<GrindList, std::size_t> in_list;  // the entry's place in its list: the catalogue's entries are in order
  for (const EntryMatches& entry : catalogue.entries) {
    const std::size_t place = in_list[entry.list]++;
    // An entry with a Blacklist entry inside has a finding of its own (blacklisted-first) that says more.
    if (entry.list == GrindList::Blacklist || entry.items.empty() || blacklisted_first.Of(entry.list, place)) {
      continue;
    }
    const bool all_prevented = std::all_of(entry.items.begin(), entry.items.end(), [&](std::size_t k) {
      return catalogue.verdicts[k].verdict == GrindVerdict::ForcePrevent;
    });
    if (!all_prevented) {
      continue;
    }
    // Every Blacklist entry that decides one of them, in file order.
    std::map<std::size_t, std::string> deciding;
    for (const std::size_t k : entry.items) {
      deciding.emplace(catalogue.verdicts[k].index, catalogue.verdicts[k].entry);
    }
    std::string names;
    for (const auto& [index, text] : deciding) {
      names += (names.empty() ? "" : ", ") + std::string("Blacklist[") + std::to_string(index) + "] " + Quoted(text);
    }
    const bool one = deciding.size() == 1;
    findings.push_back({"blacklisted-known", GrindListKey(entry.list), entry.index,
                        "catches " + Caught(entry.items.All(), items) + ", and " + names +
                            (one ? " catches" : " catch") +
                            " every one of them first: the Blacklist always wins on a known item, so " +
                            WhatAShadowedEntryDoes(entry.list) + "; narrow " + (one ? "that entry" : "those entries") +
                            " if these items are meant to " +
                            (entry.list == GrindList::Whitelist ? "grind" : "keep the game's own setting")});
  }
}

std::vector<PartWordCatch> PartWordCatches(const CatalogueMatches& catalogue, const std::vector<std::string>& items) {
  std::vector<PartWordCatch> catches;
  std::vector<std::string> class_names;
  class_names.reserve(items.size());
  for (const std::string& item : items) {
    class_names.push_back(ClassName(item));
  }
  std::vector<FoldedText> folded_names;
  folded_names.reserve(items.size());
  for (const std::string& class_name : class_names) {
    folded_names.emplace_back(class_name);
  }
  // What an entry catches by part of a word depends on its text alone: a repeated text shares the first one's lists.
  std::unordered_map<std::string_view, std::optional<PartWordCatch>> by_text;
  for (std::size_t e = 0; e < catalogue.entries.size(); ++e) {
    const EntryMatches& entry = catalogue.entries[e];
    // Entries with "/", "." or "'" say where in the path they mean to match.
    if (!IsWordText(entry.entry)) {
      continue;
    }
    auto [known, first] = by_text.try_emplace(entry.entry);
    if (first) {
      std::vector<std::size_t> caught;
      std::vector<std::size_t> in_words;
      std::vector<std::size_t> in_folders;
      const FoldedText entry_folded(entry.entry);
      for (const std::size_t item : entry.items) {
        if (!HoldsAsWholePieces(folded_names[item], entry_folded)) {
          caught.push_back(item);
          // Folded bytes, not the plugin's EntryMatchesPath over the host's text: that entry already matched this
          // item's path by the plugin's rule, and the matcher here made --report a sixth slower.
          const bool in_name = folded_names[item].folded.find(entry_folded.folded) != std::string::npos;
          (in_name ? in_words : in_folders).push_back(item);
        }
      }
      if (!caught.empty()) {
        known->second = PartWordCatch{e, ItemList(std::move(caught)), ItemList(std::move(in_words)),
                                      ItemList(std::move(in_folders))};
      }
    }
    if (known->second) {
      PartWordCatch found = *known->second;
      found.entry = e;
      catches.push_back(std::move(found));
    }
  }
  return catches;
}
