// A program's platform in a web page: the catalogue where the page put it, no terminal, arguments as given.
#include "program.h"

// The page embeds the catalogue at /qorvelle/items/asa-items.txt.
std::string ExecutableDir() { return "/qorvelle"; }

bool StdoutIsTerminal() { return false; }

void StdoutAsBytes() {}

long ProcessId() { return 0; }

// The page's build has no threads: its WebAssembly is built without shared memory.
unsigned WorkerThreads() { return 1; }

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }
