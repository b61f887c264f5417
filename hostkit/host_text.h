// Text between UTF-8 and the game's UTF-16, and the path form the host hands plugins.
#pragma once

#include <string>

namespace hostkit {

// UTF-8 text as the game's UTF-16; invalid bytes become U+FFFD, and *valid says whether there were any.
std::u16string FromUtf8(const std::string& text, bool* valid = nullptr);

// The game's UTF-16 as UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(const std::u16string& text);

// The host's form of a class path, as the SDK's GetClassBlueprint makes it: Blueprint' + the path without a trailing
// "_C" (in either case) up to its first NUL + '; empty for an empty path.
std::u16string BlueprintPathOf(std::u16string class_path);

}  // namespace hostkit
