// The catalogue searched as an entry would search it: each known item's path through EntryMatchesPath.
#include "find.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "findings.h"
#include "grinding/grind_rules.h"
#include "nearest_names.h"
#include "render.h"
#include "standin.h"

// Lists the known items an entry with this text would match, judged by EntryMatchesPath on each
// item's path as a host string. Only when none matches, and there are items to compare with, are
// the nearest class names worked out. The same result is printed as JSON or as plain text, and
// both return 0 when something was found and 1 when nothing was.
int Find(const std::string& text, const std::vector<std::string>& items, bool as_json) {
  std::vector<std::string> found;
  for (const std::string& item : items) {
    const FString path = standin::HostString(standin::FromUtf8(item));
    if (EntryMatchesPath(text, path)) {
      found.push_back(item);
    }
  }
  // Nothing found is most often a typo: the nearest class names say which.
  const std::vector<std::string> nearest = found.empty() && !items.empty()
                                               ? NearestNames(items).Of(std::string(CountedEntry(text)))
                                               : std::vector<std::string>{};
  if (as_json) {
    // The replace handler matters because the text may hold invalid UTF-8, on which dump would
    // throw by default.
    std::cout << nlohmann::json({{"find", text},
                                 {"known_items", items.size()},
                                 {"count", found.size()},
                                 {"items", found},
                                 {"nearest", nearest}})
                     .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << "\n";
  } else {
    std::string out = "find " + Quoted(text) + ": " + std::to_string(found.size()) + " of " +
                      std::to_string(items.size()) + " known items\n";
    for (const std::string& item : found) {
      out += "  " + item + "\n";
    }
    // Two names a and b give "nearest known: a, b"; the newline follows only if there was a name.
    for (std::size_t i = 0; i < nearest.size(); ++i) {
      out += (i == 0 ? "nearest known: " : ", ") + nearest[i];
    }
    out += nearest.empty() ? "" : "\n";
    std::cout << Printable(out);
  }
  return found.empty() ? 1 : 0;
}
