// --find TEXT: the known items an entry TEXT would catch, by the plugin's own matcher.
#pragma once

#include <string>
#include <vector>

// Prints them (as JSON with `as_json`); 0 when some are found, 1 when none.
int Find(const std::string& text, const std::vector<std::string>& items, bool as_json);
