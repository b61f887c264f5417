// The text --help prints.
#pragma once

#include <string>

// What the tool does, its options from their table, and what each exit status means.
std::string HelpText();
