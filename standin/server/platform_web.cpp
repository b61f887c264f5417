// The platform of qorvelle-check in a web page: no plugin library to load, no terminal, the catalogue where the page
// put it, and standard output into a file of the page's own for each run.
#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform.h"

bool LoadPluginLibrary(const std::string& /*file*/, PluginEntryPoints& /*entry_points*/, std::string& error) {
  error = "a web page loads no plugin library";
  return false;
}

// The page embeds the catalogue at /qorvelle/items/asa-items.txt.
std::string ExecutableDir() { return "/qorvelle"; }

bool StdoutIsTerminal() { return false; }

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

// Called by the page before each run: the run's standard output and error go
// to these in-memory files, which the page reads after it, whole. Written a
// byte at a time to the page's console instead, a large report took seconds.
extern "C" EMSCRIPTEN_KEEPALIVE int qorvelle_redirect_output(const char* out, const char* err) {
  std::fflush(stdout);
  std::fflush(stderr);
  const bool redirected = std::freopen(out, "w", stdout) != nullptr && std::freopen(err, "w", stderr) != nullptr;
  return redirected ? 0 : 1;
}

// Called by the page after each run, before it reads the files.
extern "C" EMSCRIPTEN_KEEPALIVE void qorvelle_flush_output() {
  std::fflush(stdout);
  std::fflush(stderr);
}
