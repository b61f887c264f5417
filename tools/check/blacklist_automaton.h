// Which Blacklist entry, if any, occurs inside a text: all entries at once, in time linear in the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// An Aho-Corasick automaton over the entries as the plugin matches them: each
// entry up to its first NUL, one code unit a byte, 'a'-'z' folded onto 'A'-'Z'.
class BlacklistAutomaton {
 public:
  explicit BlacklistAutomaton(const std::vector<std::string>& entries);

  // The lowest index of an entry that the plugin's matcher would find in `text`.
  std::optional<std::size_t> FirstEntryIn(const std::u16string& text) const;

 private:
  struct Node {
    std::unordered_map<char16_t, std::size_t> next;
    std::size_t fail = 0;
    std::size_t lowest = kNone;  // lowest entry index ending here or at any suffix state
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t Step(std::size_t state, char16_t unit) const;

  std::vector<Node> nodes_;
};
