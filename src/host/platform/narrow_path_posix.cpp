// The host's narrow text as a path on Linux: the file system takes bytes as they are.
#include "host/platform/narrow_path.h"

std::vector<std::filesystem::path> NarrowPathReadings(const std::string& text) { return {std::filesystem::path(text)}; }
