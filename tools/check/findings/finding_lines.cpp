// Each finding's line, from the places of the file's keys and list elements.
#include "findings/finding_lines.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "file/line_index.h"
#include "modes/fix.h"

void PlaceInFile(const std::string& bytes, std::vector<Finding>& findings) {
  const std::vector<ElementSpan> elements = ListElementSpans(bytes);
  const std::vector<KeySpan> keys = TopLevelKeySpans(bytes);
  const LineIndex lines(bytes);
  // The first span of each list element and of each key, as a linear search in file order would find it.
  std::map<std::pair<std::string_view, std::size_t>, std::size_t> element_at;
  for (const ElementSpan& e : elements) {
    element_at.emplace(std::pair<std::string_view, std::size_t>(e.list, e.index), e.begin);
  }
  std::map<std::string_view, std::size_t> key_at;
  for (const KeySpan& k : keys) {
    key_at.emplace(k.key, k.begin);
  }
  // Each finding with the byte it is about: 0 for the file as a whole.
  std::vector<std::pair<std::size_t, Finding>> placed;
  placed.reserve(findings.size());
  for (Finding& f : findings) {
    std::optional<std::size_t> offset;
    if (!f.key.empty()) {
      if (f.index) {
        const auto element = element_at.find({f.key, *f.index});
        if (element != element_at.end()) {
          offset = element->second;
        }
      }
      if (!offset) {
        const auto key = key_at.find(f.key);
        if (key != key_at.end()) {
          offset = key->second;
        }
      }
      if (offset) {
        f.line = lines.LineOf(*offset);
      }
    }
    placed.emplace_back(offset.value_or(0), std::move(f));
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  findings.clear();
  for (auto& [offset, f] : placed) {
    findings.push_back(std::move(f));
  }
}
