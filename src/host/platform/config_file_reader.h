// The reading both platforms share: a stream of blocks for the parse, then the same bytes read again to compare.
#pragma once

#include <cstdint>
#include <functional>
#include <streambuf>
#include <string>

#include "host/platform/config_file.h"

// Reads `size` bytes at most at `offset` into `into`; the count read (0 at the
// end), or -1 on an error the platform then names.
using ReadBlockAt = std::function<long long(std::uint64_t offset, char* into, std::size_t size)>;
// Whether the file's size, times and identity are as when last asked (the first
// call records them); false also when they cannot be had. Sets `failed` then.
using StillTheSame = std::function<bool(bool& failed)>;

// Attempts of parse and compare, at most `attempts`; `error_text` names the
// platform's last error for a failed read.
ConfigFileRead ReadWhileStill(const ReadBlockAt& read_at, const StillTheSame& still, std::uint64_t size_hint,
                              const ConfigParse& parse, const std::function<std::string()>& error_text,
                              int attempts = 5);
