// The catalogue searched as an entry would search it: each known item's path through EntryMatchesPath.
#include "modes/find.h"

#include <utility>

#include "findings/findings.h"
#include "grinding/grind_rules.h"
#include "host_text.h"
#include "judge/host_form.h"
#include "judge/nearest_names.h"
#include "print/render.h"
#include "tool_host.h"

FindAnswer FindItems(const std::string& text, const std::vector<std::string>& items) {
  // What the check would make of the text as an entry: a path or spawn command is the item it names, a "_C" where the
  // host cuts it is searched without it.
  std::string searched = text;
  std::string note;
  const ItemText named = ToHostForm(text);
  if (named.recognised && named.path != text) {
    searched = named.path;
    note = std::string(named.spawn_code ? "a spawn command" : "an item path") +
           ": searched as the host hands the plugin its path, " + Quoted(searched);
  } else if (const std::optional<std::string> cut = WithoutClassSuffix(text)) {
    searched = *cut;
    note = "holds \"_C\" where a class path ends, but the host cuts that \"_C\" from every path: searched as " +
           Quoted(searched);
  }
  std::vector<std::string> found;
  for (const std::string& item : items) {
    const FString path = ToolHostString(hostkit::FromUtf8(item));
    if (EntryMatchesPath(searched, path)) {
      found.push_back(item);
    }
  }
  // Nothing found is most often a typo: the nearest class names say which.
  const std::vector<std::string> nearest = found.empty() && !items.empty()
                                               ? NearestNames(items).Of(std::string(CountedEntry(searched)))
                                               : std::vector<std::string>{};
  return {text, searched, note, items.size(), std::move(found), nearest};
}

nlohmann::json JsonOf(const FindAnswer& a) {
  return {{"find", a.text},          {"searched", a.searched}, {"note", a.note},      {"known_items", a.known_items},
          {"count", a.found.size()}, {"items", a.found},       {"nearest", a.nearest}};
}

std::string TextOf(const FindAnswer& a) {
  std::string out = "find " + Quoted(a.text) + ": " + std::to_string(a.found.size()) + " of " +
                    std::to_string(a.known_items) + " known items\n" +
                    (a.note.empty() ? "" : "  note: " + a.note + "\n");
  for (const std::string& item : a.found) {
    out += "  " + item + "\n";
  }
  for (std::size_t i = 0; i < a.nearest.size(); ++i) {
    out += (i == 0 ? "nearest known: " : ", ") + a.nearest[i];
  }
  out += a.nearest.empty() ? "" : "\n";
  return out;
}

int StatusOf(const FindAnswer& a) { return a.found.empty() ? 1 : 0; }
