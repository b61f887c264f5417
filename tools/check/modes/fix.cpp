// Verified replacements written into the administrator's own text: the layout, the order and every other key kept.
#include "modes/fix.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "judge/fold.h"

#include "grinding/grind_rules.h"
#include "settings/settings_loader.h"

namespace {

// A reader of just enough JSON to know where values stand; the file has parsed already, so it trusts the syntax.
class Spans {
 public:
  explicit Spans(const std::string& bytes) : b_(bytes) {}

  std::vector<ElementSpan> Read() {
    keys_.clear();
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
      // Decoded by the library, as the plugin's parse decodes it: "Black\u006cist" is Blacklist.
      const nlohmann::json literal = nlohmann::json::parse(b_.substr(key_begin, at_ - key_begin), nullptr, false);
      const std::string key = literal.is_string() ? literal.get<std::string>() : std::string();
      keys_.push_back({key, key_begin, at_});
      Blanks();
      Take(':');
      Blanks();
      const bool list = std::any_of(std::begin(kGrindLists), std::end(kGrindLists),
                                    [&](const GrindListInfo& l) { return key == l.key; });
      if (list && at_ < b_.size() && b_[at_] == '[') {
        lists[key] = Elements(key);  // a key given again: the last one counts, as in the plugin
      } else {
        if (list) {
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

  const std::vector<KeySpan>& keys() const { return keys_; }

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
    for (std::size_t index = 0; at_ < b_.size() && b_[at_] != ']'; ++index) {
      const std::size_t begin = at_;
      const bool text = b_[at_] == '"';
      SkipValue();
      elements.push_back({key, index, begin, at_, text});
      Blanks();
      Take(',');
      Blanks();
    }
    Take(']');
    return elements;
  }

  const std::string& b_;
  std::size_t at_ = 0;
  std::vector<KeySpan> keys_;
};

}  // namespace

std::vector<ElementSpan> ListElementSpans(const std::string& bytes) { return Spans(bytes).Read(); }

std::vector<KeySpan> TopLevelKeySpans(const std::string& bytes) {
  Spans spans(bytes);
  spans.Read();
  return spans.keys();
}

namespace {

// Whether the literal at `span` is the element the plugin parsed there, so that the reader above and the plugin's
// own reading (a key given twice, say) agree on what is replaced.
bool PluginReadsThere(const std::string& bytes, const ElementSpan& span, const nlohmann::json& document) {
  if (!document.is_object() || !document.contains(span.list) || !document.at(span.list).is_array() ||
      span.index >= document.at(span.list).size()) {
    return false;
  }
  const nlohmann::json literal =
      nlohmann::json::parse(bytes.begin() + static_cast<std::ptrdiff_t>(span.begin),
                            bytes.begin() + static_cast<std::ptrdiff_t>(span.end), nullptr, false);
  return !literal.is_discarded() && literal == document.at(span.list).at(span.index);
}

struct Edit {
  std::size_t begin;
  std::size_t end;
  FixChange change;
};

// A key in the wrong case, renamed where the plugin would then read its value: the right key absent, the key given
// once, its value of the kind the right key takes (a list's array, Debug's boolean: a wrong kind there fails the load).
void KeyRenames(const std::string& bytes, const nlohmann::json& document, const std::vector<Finding>& findings,
                std::vector<Edit>& edits, std::vector<std::string>& unplaced) {
  const std::vector<KeySpan> keys = TopLevelKeySpans(bytes);
  for (const Finding& f : findings) {
    if (f.kind != "key-case" || !document.is_object() || !document.contains(f.key)) {
      continue;
    }
    const std::optional<std::string> right = KnownKeyInOtherCase(f.key);
    const std::string where = "key " + Quoted(f.key);
    const auto spans = std::count_if(keys.begin(), keys.end(), [&](const KeySpan& k) { return k.key == f.key; });
    const nlohmann::json& value = document.at(f.key);
    const SettingsKey* known = right ? SettingsKeyNamed(*right) : nullptr;
    const bool kind = known != nullptr && TakesValue(*known, value);
    if (!right || document.contains(*right)) {
      unplaced.push_back(where + ": not renamed, since " + (right ? Quoted(*right) : std::string("its name")) +
                         " is in the file too");
    } else if (spans != 1) {
      unplaced.push_back(where + ": not renamed, since it is given more than once");
    } else if (!kind) {
      unplaced.push_back(where + ": not renamed, since its value is " + KindName(value) + ", which " + Quoted(*right) +
                         " does not take");
    } else {
      const auto at = std::find_if(keys.begin(), keys.end(), [&](const KeySpan& k) { return k.key == f.key; });
      edits.push_back(
          {at->begin,
           at->end,
           {where, *right, std::nullopt, bytes.substr(at->begin, at->end - at->begin), Quoted(*right), ""}});
    }
  }
}

}  // namespace

std::string ApplyFixes(const std::string& bytes, const nlohmann::json& document, const std::vector<Finding>& findings,
                       std::vector<FixChange>& changes, std::vector<std::string>& unplaced) {
  const std::vector<ElementSpan> spans = ListElementSpans(bytes);
  // Each element's spans (a repeated key has several), and the edits' places: a file may hold tens of thousands.
  std::map<std::pair<std::string_view, std::size_t>, std::vector<const ElementSpan*>> spans_of;
  for (const ElementSpan& span : spans) {
    if (span.is_string) {
      spans_of[{span.list, span.index}].push_back(&span);
    }
  }
  std::set<std::size_t> edited;
  std::vector<Edit> edits;
  // Each list's entries as the plugin holds them, and where each first stands: a fix to a text the list holds
  // already (or that an earlier fix made) would repeat it, so it is not made.
  GrindSettings lists;
  EntryPositions positions;
  ReadLists(document, lists, &positions);
  std::map<std::string, std::map<std::string, std::size_t>> held;
  for (const GrindListInfo& list : kGrindLists) {
    const std::vector<std::string>& entries = lists.*list.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      held[list.key].emplace(entries[i], positions.Of(list.list, i));
    }
  }
  for (const Finding& f : findings) {
    if (!f.fix || !f.index) {
      continue;
    }
    const std::string where = f.key + "[" + std::to_string(*f.index) + "]";
    if (const auto [at, fresh] = held[f.key].emplace(*f.fix, *f.index); !fresh && at->second != *f.index) {
      unplaced.push_back(where + ": its fix " + Quoted(*f.fix) + " would repeat " + f.key + "[" +
                         std::to_string(at->second) + "], which holds it already (or will, fixed)");
      continue;
    }
    bool placed = false;
    const auto of = spans_of.find({f.key, *f.index});
    for (const ElementSpan* span : of == spans_of.end() ? std::vector<const ElementSpan*>{} : of->second) {
      if (PluginReadsThere(bytes, *span, document)) {
        placed = true;
        if (edited.insert(span->begin).second) {
          edits.push_back({span->begin,
                           span->end,
                           {where, span->list, span->index, bytes.substr(span->begin, span->end - span->begin),
                            Quoted(*f.fix), f.fix_catches}});
        }
      }
    }
    if (!placed) {
      unplaced.push_back(where + ": the fix " + Quoted(*f.fix) +
                         " is not placed: the file's text there does not read as the element the plugin takes");
    }
  }
  KeyRenames(bytes, document, findings, edits, unplaced);
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  std::string out;
  std::size_t from = 0;
  for (Edit& e : edits) {
    out.append(bytes, from, e.begin - from);
    out += e.change.to;
    changes.push_back(std::move(e.change));
    from = e.end;
  }
  out.append(bytes, from, std::string::npos);
  return out;
}
