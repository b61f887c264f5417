// One item's verdict as the plugin gives it, with the list, index and entry that decided it.
#pragma once

#include <cstddef>
#include <string>

#include "grinding/grind_rules.h"

struct Verdict {
  std::string path;
  std::string verdict;  // "ForcePrevent", "Allow" or "Unchanged"
  std::string list;     // empty when no entry decided it
  std::size_t index = 0;
  std::string entry;
  std::string reason;
};

// The plugin's own evaluation of `path_utf8` against the loaded settings, and
// the first entry of the deciding list that its own matcher finds.
Verdict Judge(const std::string& path_utf8);

// A verdict in words: what decided it (`list` empty when no entry did) and why.
Verdict Describe(const std::string& path, GrindVerdict verdict, bool whitelist_has_entries, const std::string& list,
                 std::size_t index, const std::string& entry);

// "ForcePrevent", "Allow", "Unchanged".
const char* VerdictName(GrindVerdict verdict);
