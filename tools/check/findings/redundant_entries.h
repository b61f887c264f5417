// redundant-entry: an entry that holds another entry of its own list as a part changes nothing.
#pragma once

#include <vector>

#include "findings/findings.h"

// An entry that holds another entry of its own list as a part matches only paths that the other one matches too:
// exact for any path, known or not. Its findings in the entries' order.
void AddRedundantEntries(const GrindSettings& lists, const FilePositions& positions, std::vector<Finding>& findings);
