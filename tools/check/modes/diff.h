// --diff OLD NEW: every known item whose verdict the edit changes, with what decided it on each side.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "findings/findings.h"
#include "grinding/grind_rules.h"
#include "judge/verdict.h"
#include "print/answer.h"
#include "settings/settings_loader.h"

struct EntryChange {
  GrindList list;
  std::size_t index;  // in the file it stands in
  std::string entry;
};

// One side as loaded: what the comparison needs of it.
struct DiffSide {
  std::string shown;
  LoadOutcome outcome = LoadOutcome::Missing;
  bool debug = false;
  std::string failure;  // the loader's text, when it fails
  bool Fails() const { return outcome == LoadOutcome::Failed; }
};

struct DiffAnswer {
  Problem problem;  // a side with no bytes to read: nothing compared
  DiffSide before;
  DiffSide after;
  std::size_t known_items = 0;
  std::vector<Finding> new_findings;  // of NEW, which is what goes live
  std::vector<EntryChange> added;     // only when both sides load
  std::vector<EntryChange> removed;
  std::vector<std::pair<Verdict, Verdict>> changed;  // known items whose verdict changes (a failing NEW: on a reload)
  // A failing NEW at a server's start judges no item: every item OLD decided goes to the game's own setting.
  std::optional<std::size_t> changed_at_start;
  // How many items go from one verdict to another, by old verdict then new.
  std::map<std::pair<GrindVerdict, GrindVerdict>, std::size_t> by_kind;
  int status = 0;  // 0 no change, 1 some (or findings in NEW), 2 a file fails to load or cannot be read
};

DiffAnswer DiffFiles(const std::string& old_file, const std::string& new_file, const std::vector<std::string>& items);

std::string TextOf(const DiffAnswer& d);
nlohmann::json JsonOf(const DiffAnswer& d);
inline int StatusOf(const DiffAnswer& answer) { return answer.status; }
inline Problem ProblemOf(const DiffAnswer& answer) { return answer.problem; }
