// The catalogue searched as an entry would search it: each known item's path through EntryMatchesPath.
#include "modes/find.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "findings/findings.h"
#include "grinding/grind_rules.h"
#include "host_text.h"
#include "judge/host_form.h"
#include "judge/nearest_names.h"
#include "print/render.h"
#include "tool_host.h"

int Find(const std::string& text, const std::vector<std::string>& items, bool as_json) {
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
  if (as_json) {
    std::cout << nlohmann::json({{"find", text},
                                 {"searched", searched},
                                 {"note", note},
                                 {"known_items", items.size()},
                                 {"count", found.size()},
                                 {"items", found},
                                 {"nearest", nearest}})
                     .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << "\n";
  } else {
    std::string out = "find " + Quoted(text) + ": " + std::to_string(found.size()) + " of " +
                      std::to_string(items.size()) + " known items\n" + (note.empty() ? "" : "  note: " + note + "\n");
    for (const std::string& item : found) {
      out += "  " + item + "\n";
    }
    for (std::size_t i = 0; i < nearest.size(); ++i) {
      out += (i == 0 ? "nearest known: " : ", ") + nearest[i];
    }
    out += nearest.empty() ? "" : "\n";
    std::cout << Printable(out);
  }
  return found.empty() ? 1 : 0;
}
