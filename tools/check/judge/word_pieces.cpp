// Word pieces of class names: where a capital, a "_" or a digit starts a new piece.
#include "judge/word_pieces.h"

#include "judge/fold.h"

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A piece edge between name[p - 1] and name[p].
bool IsEdge(const std::string& name, std::size_t p) {
  // Both ends of a name count as edges, which also keeps the two reads below in range.
  if (p == 0 || p >= name.size()) {
    return true;
  }
  const char a = name[p - 1];
  const char b = name[p];
  // The last case ends a run of capitals before the one that starts a word: TEKHelmet has an edge
  // at 3 (K, H, then e) but none at 2 (E, K, then H).
  return a == '_' || b == '_' || (IsLower(a) && IsUpper(b)) || (IsDigit(a) != IsDigit(b)) ||
         (IsUpper(a) && IsUpper(b) && p + 1 < name.size() && IsLower(name[p + 1]));
}

}  // namespace

bool IsWordText(const std::string& entry) {
  for (const char c : entry) {
    if (!(IsUpper(c) || IsLower(c) || IsDigit(c) || c == '_')) {
      return false;
    }
  }
  return !entry.empty();
}

std::string Folded(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    c = FoldAscii(c);
  }
  return out;
}

bool HoldsAsWholePieces(const FoldedText& name, const FoldedText& entry) {
  const std::string& e = entry.text;
  if (e.empty() || e.size() > name.text.size()) {
    return false;
  }
  // Found in the folded text but edge-tested in the original, whose case marks the pieces; folding
  // goes character by character, so positions agree. A hit inside a piece doesn't end the search:
  // Tek in AztekTek fails at 2 and holds at 5.
  for (std::size_t p = name.folded.find(entry.folded); p != std::string::npos;
       p = name.folded.find(entry.folded, p + 1)) {
    if ((e.front() == '_' || IsEdge(name.text, p)) && (e.back() == '_' || IsEdge(name.text, p + e.size()))) {
      return true;
    }
  }
  return false;
}

bool HoldsAsWholePieces(const std::string& name, const std::string& entry) {
  return HoldsAsWholePieces(FoldedText(name), FoldedText(entry));
}

int MatchRank(const FoldedText& name, const FoldedText& entry) {
  const std::string& n = name.text;
  const std::string& e = entry.text;
  // Also keeps the size subtraction below from wrapping.
  if (e.empty() || e.size() > n.size()) {
    return 3;
  }
  if (name.folded == entry.folded) {
    return 0;
  }
  // The name's end is an edge already, so only the front is tested. For PrimalItemArmor_TekHelmet,
  // Helmet starts at 25 - 6 = 19, between k and H, and ranks 1; Tek ranks 2, and met 3.
  if (name.folded.compare(n.size() - e.size(), e.size(), entry.folded) == 0 &&
      (e.front() == '_' || IsEdge(n, n.size() - e.size()))) {
    return 1;
  }
  return HoldsAsWholePieces(name, entry) ? 2 : 3;
}

int MatchRank(const std::string& name, const std::string& entry) {
  return MatchRank(FoldedText(name), FoldedText(entry));
}
