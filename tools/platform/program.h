// What qorvelle-check and qorvelle-host need from the platform as programs: their folder, their arguments, a terminal.
#pragma once

#include <string>
#include <vector>

// The folder holding this program, in UTF-8.
std::string ExecutableDir();

// This process's id, as the host's log file name carries it.
long ProcessId();

// Whether standard output is a terminal, for colour.
bool StdoutIsTerminal();

// Standard output from now on takes bytes as they are: a file's text written there keeps its own line ends.
void StdoutAsBytes();

// How many threads a long pass over a file may run at once: 1 where the platform has none to give.
unsigned WorkerThreads();

// The program's arguments in UTF-8, whatever the platform's own narrow form is.
std::vector<std::string> Utf8Arguments(int argc, char** argv);
