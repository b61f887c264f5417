// ASCII letters folded for comparing texts as the plugin's matcher compares them, with the plugin's own fold.
#pragma once

#include "grinding/grind_rules.h"

// The byte with an ASCII letter in the plugin's folded case; any other byte as it is.
inline char FoldAscii(char c) { return static_cast<char>(FoldAsciiLetter(static_cast<unsigned char>(c))); }
