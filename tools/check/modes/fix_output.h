// --fix's answer: the fixed file on standard output, in one JSON document, or in place of the file itself.
#pragma once

#include <vector>

#include "file/config_load.h"
#include "findings/findings.h"

// The file with its verified replacements: the text alone on standard output (what changed on standard error), both
// in one JSON document, or, with `write`, in place of the file, the text as read kept beside it as FILE.bak. The
// status to end with.
int PrintFixed(const Loaded& loaded, const std::vector<Finding>& findings, bool as_json, bool write);
