// Findings in the order of the file, each with the line of the key or element it is about.
#pragma once

#include <string>
#include <vector>

#include "findings/findings.h"

// Sets each finding's line from where its key or element stands in `bytes` (a file that parses), and puts the
// findings in file order: those about the file as a whole first, the rest by line, ties as they came.
void PlaceInFile(const std::string& bytes, std::vector<Finding>& findings);
