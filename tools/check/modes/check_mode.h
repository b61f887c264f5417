// The check, the tool's default mode: what the plugin makes of a config.json and of the PATHs given.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "judge/verdict.h"
#include "options/options.h"

class ReportPrinter;

// A PATH as the verdicts it stands for: the game's short give command names every known item whose class name holds
// its text, each judged; any other text is one path, in the form a live server hands the plugin.
std::vector<Verdict> JudgeTexts(const Judged& judged, const std::string& text, const std::vector<std::string>& items);

// The PATHs of `in`, one a line, read after the load so that they may come from a pipe still being written; each is
// judged and printed as it comes, none kept. Throws when a line is too long or `in` cannot be read.
void JudgeStandardInput(const Judged& judged, const std::vector<std::string>& items, ReportPrinter& printer,
                        std::istream& in);

// Checks the file the options name and prints the report; the exit status.
int CheckFile(const Options& o, const std::vector<std::string>& items);
