// One item's verdict as the plugin gives it, with the list, file position and entry that decided it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "grinding/grind_rules.h"
#include "settings/settings_loader.h"

// Where each loaded entry stands in its array in the file: the loader's own count.
using FilePositions = EntryPositions;

// The lists a verdict is given over, and whether the plugin would judge at all.
struct Judged {
  const GrindSettings& lists;  // as the plugin holds them after this load
  const FilePositions& positions;
  // The file fails to load: at a server's start no item is judged (no detour);
  // on a reload after a good start, every item is judged over empty lists.
  bool load_fails = false;
};

struct Verdict {
  std::string path;
  GrindVerdict verdict = GrindVerdict::Allow;
  std::optional<GrindList> list;  // none when no entry decided it
  std::size_t index = 0;          // the deciding entry's position in the file
  std::string entry;
  const char* reason = "";  // the rule's own words: static text, not a copy a verdict
  std::string warning;      // set when the text given is no path a live server sends
  std::string note;         // how the path was taken from the text given
  bool load_fails = false;
};

// What the item gets at a server's start: with a file that fails to load the plugin judges nothing, and the game's own
// setting stands, as under Unchanged.
inline GrindVerdict AtServerStart(const Verdict& v) { return v.load_fails ? GrindVerdict::Unchanged : v.verdict; }

// The plugin's own rules over `path_utf8` (already in the host's form, or
// unrecognised), through Decide.
Verdict Judge(const Judged& judged, const std::string& path_utf8);

// Whether the plugin's EntryMatchesPath finds `entry` in `text_utf8` held as the host holds a path.
bool EntryMatchesText(const std::string& entry, const std::string& text_utf8);

// A decision of the plugin's rules in words, with the deciding entry's text and place.
Verdict Describe(const std::string& path, const GrindDecision& decision, const Judged& judged);

// "ForcePrevent", "Allow", "Unchanged": the names the JSON and the text use.
const char* VerdictName(GrindVerdict verdict);
// "grinding prevented", "grinding allowed", "left as the game has it".
const char* VerdictWords(GrindVerdict verdict);
