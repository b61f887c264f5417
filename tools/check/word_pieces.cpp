// Word pieces of class names: where a capital, a "_" or a digit starts a new piece.
#include "word_pieces.h"

#include "fold.h"

namespace {

// Finds an entry inside a class name only where it covers whole pieces, so "Bow" is not found in
// "Bowl". IsEdge sets the piece limits, WholeAt tests one position, and HoldsAsWholePieces and
// MatchRank choose the positions to test. Letters are compared through FoldAscii, but edges depend
// on the name's own capitals.
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A piece edge between name[p - 1] and name[p].
bool IsEdge(const std::string& name, std::size_t p) {
  if (p == 0 || p >= name.size()) {
    return true;
  }
  const char a = name[p - 1];
  const char b = name[p];
  // A run of capitals splits before its last one when a small letter follows: "HTTPServer" has an
  // edge at p = 4, before "S".
  return a == '_' || b == '_' || (IsLower(a) && IsUpper(b)) || (IsDigit(a) != IsDigit(b)) ||
         (IsUpper(a) && IsUpper(b) && p + 1 < name.size() && IsLower(name[p + 1]));
}

bool EqualLetters(const std::string& name, std::size_t p, const std::string& entry) {
  for (std::size_t k = 0; k < entry.size(); ++k) {
    if (FoldAscii(name[p + k]) != FoldAscii(entry[k])) {
      return false;
    }
  }
  return true;
}

bool WholeAt(const std::string& name, std::size_t p, const std::string& entry) {
  return EqualLetters(name, p, entry) && (entry.front() == '_' || IsEdge(name, p)) &&
         (entry.back() == '_' || IsEdge(name, p + entry.size()));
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

bool HoldsAsWholePieces(const std::string& name, const std::string& entry) {
  if (entry.empty() || entry.size() > name.size()) {
    return false;
  }
  for (std::size_t p = 0; p + entry.size() <= name.size(); ++p) {
    // A failed place does not end the search: "Bow" in "BowlBow" fails at 0 and matches at 4.
    if (WholeAt(name, p, entry)) {
      return true;
    }
  }
  return false;
}

// Lower is closer: 0 the whole name, 1 its end, 2 elsewhere, 3 none. The size check must come
// first, as the subtraction below would wrap for a longer entry.
int MatchRank(const std::string& name, const std::string& entry) {
  if (entry.empty() || entry.size() > name.size()) {
    return 3;
  }
  if (entry.size() == name.size() && EqualLetters(name, 0, entry)) {
    return 0;
  }
  if (WholeAt(name, name.size() - entry.size(), entry)) {
    return 1;
  }
  return HoldsAsWholePieces(name, entry) ? 2 : 3;
}
