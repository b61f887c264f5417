// Each finding's line, from the places of the file's keys and list elements.
#include "finding_lines.h"

#include <algorithm>
#include <utility>

#include "fix.h"

namespace {

// Gives findings the line of the key or list element they are about and puts them in file order.
// PlaceInFile takes the spans from the bytes, moves each finding out beside its byte offset, sorts
// by that and refills the same vector. Lines count from 1, by the newlines before the offset.
std::size_t LineAt(const std::string& bytes, std::size_t offset) {
  return 1 +
         static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace

void PlaceInFile(const std::string& bytes, std::vector<Finding>& findings) {
  const std::vector<ElementSpan> elements = ListElementSpans(bytes);
  const std::vector<KeySpan> keys = TopLevelKeySpans(bytes);
  // Each finding with the byte it is about: 0 for the file as a whole.
  std::vector<std::pair<std::size_t, Finding>> placed;
  placed.reserve(findings.size());
  for (Finding& f : findings) {
    std::size_t offset = 0;
    if (!f.key.empty()) {
      const auto element = std::find_if(elements.begin(), elements.end(), [&](const ElementSpan& e) {
        return f.index && e.list == f.key && e.index == *f.index;
      });
      const auto key = std::find_if(keys.begin(), keys.end(), [&](const KeySpan& k) { return k.key == f.key; });
      // The element is the closer place; its key serves when there is no index or no such element.
      // With neither, the offset stays 0 and no line is set.
      if (element != elements.end()) {
        offset = element->begin;
      } else if (key != keys.end()) {
        offset = key->begin;
      }
      if (element != elements.end() || key != keys.end()) {
        f.line = LineAt(bytes, offset);
      }
    }
    placed.emplace_back(offset, std::move(f));
  }
  // Stable, so findings about the same byte keep the order they came in.
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  findings.clear();
  for (auto& [offset, f] : placed) {
    findings.push_back(std::move(f));
  }
}
