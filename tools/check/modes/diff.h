// --diff OLD NEW: every known item whose verdict the edit changes, with what decided it on each side.
#pragma once

#include <string>
#include <vector>

// Prints the changes (as JSON with `as_json`); 0 none, 1 some, 2 a file would fail to load.
int Diff(const std::string& old_file, const std::string& new_file, const std::vector<std::string>& items, bool as_json);
