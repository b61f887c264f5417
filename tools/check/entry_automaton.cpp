// The automaton behind qorvelle-check's matches: built once, then one pass per text.
#include "entry_automaton.h"

#include <algorithm>
#include <deque>

namespace {

// The constructor builds a trie of the folded entries, then links each state to its longest proper
// suffix that is also in the trie. Both queries feed a text through Step one unit at a time,
// folded as the entries were, and read what ends at the state reached. They write nothing to the
// nodes.
char16_t Fold(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit; }

}  // namespace

EntryAutomaton::EntryAutomaton(const std::vector<std::string>& entries) : nodes_(1), entry_count_(entries.size()) {
  for (std::size_t index = 0; index < entries.size(); ++index) {
    std::size_t state = 0;
    for (const char byte : entries[index]) {
      if (byte == '\0') {
        break;
      }
      const char16_t unit = Fold(static_cast<char16_t>(static_cast<unsigned char>(byte)));
      const auto found = nodes_[state].next.find(unit);
      if (found != nodes_[state].next.end()) {
        state = found->second;
      } else {
        nodes_.emplace_back();
        nodes_[state].next.emplace(unit, nodes_.size() - 1);
        state = nodes_.size() - 1;
      }
    }
    // A repeated entry ends at the same node: ends keeps both indices, lowest the smaller. An
    // empty entry ends at the root.
    nodes_[state].lowest = std::min(nodes_[state].lowest, index);
    nodes_[state].ends.push_back(index);
  }
  // Breadth first, so every failure target is complete before it is used.
  std::deque<std::size_t> queue;
  for (const auto& [unit, child] : nodes_[0].next) {
    nodes_[child].lowest = std::min(nodes_[child].lowest, nodes_[0].lowest);
    queue.push_back(child);
  }
  while (!queue.empty()) {
    const std::size_t state = queue.front();
    queue.pop_front();
    for (const auto& [unit, child] : nodes_[state].next) {
      // With entries ABC and BC, AB fails to B, which has an edge on C, so ABC fails to BC.
      std::size_t fail = nodes_[state].fail;
      while (fail != 0 && nodes_[fail].next.count(unit) == 0) {
        fail = nodes_[fail].fail;
      }
      const auto found = nodes_[fail].next.find(unit);
      const std::size_t target = found != nodes_[fail].next.end() && found->second != child ? found->second : 0;
      nodes_[child].fail = target;
      nodes_[child].lowest = std::min(nodes_[child].lowest, nodes_[target].lowest);
      // The root stays out of this chain; EntriesIn adds the empty entries that end there itself.
      nodes_[child].output = target != 0 && !nodes_[target].ends.empty() ? target : nodes_[target].output;
      queue.push_back(child);
    }
  }
}

// Expects a folded unit. Each failure link leads to a shorter suffix, so the loop ends at the root
// at the latest.
std::size_t EntryAutomaton::Step(std::size_t state, char16_t unit) const {
  while (true) {
    const auto found = nodes_[state].next.find(unit);
    if (found != nodes_[state].next.end()) {
      return found->second;
    }
    if (state == 0) {
      return 0;
    }
    state = nodes_[state].fail;
  }
}

std::optional<std::size_t> EntryAutomaton::FirstEntryIn(const std::u16string& text) const {
  std::size_t lowest = nodes_[0].lowest;  // an empty entry is in every text
  std::size_t state = 0;
  for (const char16_t unit : text) {
    state = Step(state, Fold(unit));
    // The constructor merged the suffix states into lowest, so no output links are followed here.
    lowest = std::min(lowest, nodes_[state].lowest);
  }
  if (lowest == kNone) {
    return std::nullopt;
  }
  return lowest;
}

std::vector<std::size_t> EntryAutomaton::EntriesIn(const std::u16string& text) const {
  std::vector<bool> seen(entry_count_, false);
  std::vector<std::size_t> found(nodes_[0].ends.begin(), nodes_[0].ends.end());
  for (const std::size_t index : found) {
    seen[index] = true;
  }
  std::size_t state = 0;
  for (const char16_t unit : text) {
    state = Step(state, Fold(unit));
    // After XABC with entries ABC and BC, this visits ABC, then BC through its output link.
    for (std::size_t at = nodes_[state].ends.empty() ? nodes_[state].output : state; at != kNone && at != 0;
         at = nodes_[at].output) {
      for (const std::size_t index : nodes_[at].ends) {
        if (!seen[index]) {
          seen[index] = true;
          found.push_back(index);
        }
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}
