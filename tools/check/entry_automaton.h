// Which entries occur inside a text, all entries at once, in time linear in the text and the matches.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// An Aho-Corasick automaton over entries as the plugin matches them: each entry
// up to its first NUL, one code unit a byte, 'a'-'z' folded onto 'A'-'Z' (the
// folding of the stand-in host's comparison). It finds exactly the entries for
// which the plugin's matcher on the stand-in says yes.
class EntryAutomaton {
 public:
  explicit EntryAutomaton(const std::vector<std::string>& entries);

  // The lowest index of an entry that occurs in `text`.
  std::optional<std::size_t> FirstEntryIn(const std::u16string& text) const;
  // Every entry that occurs in `text`, in increasing order of index.
  std::vector<std::size_t> EntriesIn(const std::u16string& text) const;

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Node {
    std::unordered_map<char16_t, std::size_t> next;
    std::size_t fail = 0;
    std::size_t lowest = kNone;     // lowest entry ending here or at a suffix state
    std::vector<std::size_t> ends;  // entries ending exactly here
    std::size_t output = kNone;     // nearest suffix state where entries end
  };

  std::size_t Step(std::size_t state, char16_t unit) const;

  std::vector<Node> nodes_;
  std::size_t entry_count_;
};
