// qorvelle-check in a web page: standard output and error into files of the page's own for each run.
#include <emscripten/emscripten.h>

#include <cstdio>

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
