// Verified replacements written into the administrator's own text: the layout, the order and every other key kept.
#include "fix.h"

#include <algorithm>
#include <map>

#include "grinding/grind_rules.h"

namespace {

// A reader of just enough JSON to know where values stand; the file has parsed already, so it trusts the syntax.
class Spans {
 public:
  explicit Spans(const std::string& bytes) : b_(bytes) {}

  // Walks the top-level object once with the cursor at_; each helper leaves it just past what it
  // consumed. The spans come out grouped by list key in the map's sorted order, which need not be
  // file order.
  std::vector<ElementSpan> Read() {
    // A byte order mark is stepped over but still counted, so every span is an offset into the
    // whole of the bytes.
    if (b_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      at_ = 3;
    }
    Blanks();
    if (!Take('{')) {
      return {};
    }
    std::map<std::string, std::vector<ElementSpan>> lists;
    Blanks();
    while (at_ < b_.size() && b_[at_] != '}') {
      const std::size_t key_begin = at_;
      SkipString();
      // The text between the quotes: with the opening quote at 10 and at_ at 21 after Whitelist,
      // this takes 9 bytes from 11.
      const std::string key = b_.substr(key_begin + 1, at_ - key_begin - 2);
      Blanks();
      Take(':');
      Blanks();
      const bool list = std::any_of(std::begin(kGrindLists), std::end(kGrindLists),
                                    [&](const GrindListInfo& l) { return key == l.key; });
      if (list && at_ < b_.size() && b_[at_] == '[') {
        lists[key] = Elements(key);  // a key given again: the last one counts, as in the plugin
      } else {
        if (list) {
          // The key's last value is no array, so spans from an earlier array under the same key
          // must go.
          lists.erase(key);
        }
        SkipValue();
      }
      Blanks();
      Take(',');
      Blanks();
    }
    std::vector<ElementSpan> spans;
    for (const auto& [key, elements] : lists) {
      spans.insert(spans.end(), elements.begin(), elements.end());
    }
    return spans;
  }

 private:
  void Blanks() {
    while (at_ < b_.size() && (b_[at_] == ' ' || b_[at_] == '\t' || b_[at_] == '\n' || b_[at_] == '\r')) {
      ++at_;
    }
  }
  bool Take(char c) {
    if (at_ < b_.size() && b_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void SkipString() {
    ++at_;  // the opening quote
    while (at_ < b_.size() && b_[at_] != '"') {
      // A backslash takes the byte after it along, so an escaped quote does not end the string.
      at_ += b_[at_] == '\\' ? std::size_t{2} : std::size_t{1};
    }
    ++at_;
  }
  void SkipValue() {
    if (at_ >= b_.size()) {
      return;
    }
    if (b_[at_] == '"') {
      SkipString();
      return;
    }
    if (b_[at_] == '{' || b_[at_] == '[') {
      int depth = 0;
      do {
        // Strings are skipped whole, since a bracket inside one must not change the depth.
        if (b_[at_] == '"') {
          SkipString();
          continue;
        }
        depth += b_[at_] == '{' || b_[at_] == '[' ? 1 : b_[at_] == '}' || b_[at_] == ']' ? -1 : 0;
        ++at_;
      } while (at_ < b_.size() && depth > 0);
      return;
    }
    while (at_ < b_.size() && b_[at_] != ',' && b_[at_] != '}' && b_[at_] != ']' && b_[at_] != ' ' && b_[at_] != '\t' &&
           b_[at_] != '\n' && b_[at_] != '\r') {
      ++at_;
    }
  }
  std::vector<ElementSpan> Elements(const std::string& key) {
    std::vector<ElementSpan> elements;
    Take('[');
    Blanks();
    // The index counts elements of every type, to agree with the parsed array: ["a", 5, "b"] gives
    // spans with indexes 0 and 2.
    for (std::size_t index = 0; at_ < b_.size() && b_[at_] != ']'; ++index) {
      const std::size_t begin = at_;
      const bool text = b_[at_] == '"';
      SkipValue();
      if (text) {
        // The span includes both quotes, and its end is one past the closing one.
        elements.push_back({key, index, begin, at_});
      }
      Blanks();
      Take(',');
      Blanks();
    }
    Take(']');
    return elements;
  }

  const std::string& b_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<ElementSpan> ListElementSpans(const std::string& bytes) { return Spans(bytes).Read(); }

namespace {

// Whether the literal at `span` is the element the plugin parsed there, so that the reader above and the plugin's
// own reading (a key given twice, say) agree on what is replaced.
bool PluginReadsThere(const std::string& bytes, const ElementSpan& span, const nlohmann::json& document) {
  // These tests come first because at() throws on a missing key or an index out of range.
  if (!document.is_object() || !document.contains(span.list) || !document.at(span.list).is_array() ||
      span.index >= document.at(span.list).size()) {
    return false;
  }
  // With exceptions off, a literal that does not parse comes back discarded. Decoded values are
  // compared, so an escaped spelling equals the plain one.
  const nlohmann::json literal =
      nlohmann::json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(span.begin),
                            bytes.begin() + static_cast<std::ptrdiff_t>(span.end), nullptr, false);
  return !literal.is_discarded() && literal == document.at(span.list).at(span.index);
}

}  // namespace

std::string ApplyFixes(const std::string& bytes, const nlohmann::json& document, const std::vector<Finding>& findings,
                       std::vector<FixChange>& changes) {
  const std::vector<ElementSpan> spans = ListElementSpans(bytes);
  std::vector<std::pair<const ElementSpan*, std::string>> edits;
  for (const Finding& f : findings) {
    if (!f.fix || !f.index) {
      continue;
    }
    for (const ElementSpan& span : spans) {
      if (span.list == f.key && span.index == *f.index && PluginReadsThere(bytes, span, document)) {
        // The first fix for an element wins. Edits point into spans, which must therefore stay
        // unchanged until the copy below is done.
        const bool already = std::any_of(edits.begin(), edits.end(), [&](const auto& e) { return e.first == &span; });
        if (!already) {
          edits.emplace_back(&span, Quoted(*f.fix));
        }
      }
    }
  }
  // The copy below only moves forward: an edit that began before from would make the length wrap
  // around.
  std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.first->begin < b.first->begin; });
  std::string out;
  std::size_t from = 0;
  for (const auto& [span, literal] : edits) {
    // For a span from 1 to 5, byte 0 is copied, the new literal is written, and copying resumes at
    // 5.
    out.append(bytes, from, span->begin - from);
    out += literal;
    changes.push_back({span->list, span->index, bytes.substr(span->begin, span->end - span->begin), literal});
    from = span->end;
  }
  // Without edits this copies the whole text unchanged.
  out.append(bytes, from, std::string::npos);
  return out;
}
