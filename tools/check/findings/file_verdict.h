// What the plugin will do with a whole file: a name for scripts and the page's colour, and a sentence for a person.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file/config_load.h"
#include "file/load_failure.h"
#include "findings/findings.h"
#include "judge/verdict.h"

// "clean" (loads, no error or warning), "warnings", "errors", "fails-to-load" or "no-file".
const char* FileVerdictName(const Loaded& loaded, const std::vector<Finding>& findings);

// The verdict in a few words, the page's headline above the sentence: a file with notes alone is not "nothing to
// report".
std::string FileVerdictHeadline(const Loaded& loaded, const std::vector<Finding>& findings);

// It loads it (and, with warnings, the first of them), finds none, or cannot load it and why; with known items,
// what the server does with them.
std::string PlainVerdict(const Loaded& loaded, const std::optional<ParsePlace>& place,
                         const std::vector<Finding>& findings, const std::vector<Verdict>& verdicts);
