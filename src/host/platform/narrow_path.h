// File-system paths for the host's narrow text, whose encoding of non-ASCII letters is the host's choice.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The paths `text` may stand for, most likely first: on Windows the reading in
// the ANSI code page, as the narrow file calls take it, then the UTF-8 reading
// when the text is valid UTF-8 and reads otherwise; on Linux the bytes
// themselves. Throws nothing but what allocation throws.
std::vector<std::filesystem::path> NarrowPathReadings(const std::string& text);
