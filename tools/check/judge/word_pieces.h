// The word pieces of a class name (PrimalItemArmor_TekHelmet: Primal, Item, Armor, Tek, Helmet) and entries against
// them.
#pragma once

#include <string>

// Whether `entry` occurs in `name` (ASCII case ignored) beginning and ending at
// the edges of its word pieces: "_", a lower-case letter before a capital, a
// letter beside a digit, the end of a run of capitals.
bool HoldsAsWholePieces(const std::string& name, const std::string& entry);

// A text with its ASCII letters folded as the plugin folds them, for the calls
// below, which take both forms so that many calls fold each text once.
std::string Folded(const std::string& text);
struct FoldedText {
  explicit FoldedText(const std::string& of) : text(of), folded(Folded(of)) {}
  const std::string& text;
  std::string folded;
};
bool HoldsAsWholePieces(const FoldedText& name, const FoldedText& entry);

// Whether the entry is only letters, digits and "_" (no "/", "." or "'" saying where in a path it means to match).
bool IsWordText(const std::string& entry);

// How well a class name answers an entry, best first: 0 the name is the entry,
// 1 it ends with the entry as whole pieces, 2 it holds it as whole pieces, 3 otherwise.
int MatchRank(const std::string& name, const std::string& entry);
int MatchRank(const FoldedText& name, const FoldedText& entry);
