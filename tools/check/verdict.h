// One item's verdict as the plugin gives it, with the list, file position and entry that decided it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "grinding/grind_rules.h"

// Where each loaded entry stands in its array in the file (non-strings counted),
// which is where an administrator edits it.
struct FilePositions {
  std::vector<std::size_t> whitelist;
  std::vector<std::size_t> blacklist;
  std::vector<std::size_t> ignore_list;

  // The position of the `i`th loaded entry of `list` ("Whitelist", ...).
  std::size_t Of(const std::string& list, std::size_t i) const;
};

// The positions of the string elements of the three arrays, as the loader reads them.
FilePositions PositionsIn(const nlohmann::json& document);

struct Verdict {
  std::string path;
  std::string verdict;    // "ForcePrevent", "Allow" or "Unchanged"
  std::string list;       // empty when no entry decided it
  std::size_t index = 0;  // the deciding entry's position in the file
  std::string entry;
  std::string reason;
  std::string warning;  // set when the text given is no path a live server sends
};

// The plugin's own evaluation of `path_utf8` (already in the host's form, or
// unrecognised) against the loaded settings, and the first entry of the
// deciding list that its own matcher finds.
Verdict Judge(const std::string& path_utf8, const FilePositions& positions);

// A verdict in words: what decided it (`list` empty when no entry did) and why.
Verdict Describe(const std::string& path, GrindVerdict verdict, bool whitelist_has_entries, const std::string& list,
                 std::size_t index, const std::string& entry);

// "ForcePrevent", "Allow", "Unchanged".
const char* VerdictName(GrindVerdict verdict);
