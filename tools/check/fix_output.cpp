// --fix's answer: the fixed file on standard output, in one JSON document, or in place of the file itself.
#include "fix_output.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

#include "file_replace.h"
#include "fix.h"
#include "program.h"
#include "utf8_path.h"

// The fixed text in place of the file, with the text as read kept beside it; the status to end with.
namespace {

// Compares the file on disk with the bytes the fixes were computed from, then writes the backup
// and the fixed text in turn. Returns 0 once both are written, 2 as soon as a step fails.
int WriteFixed(const Loaded& loaded, const std::string& fixed) {
  const std::filesystem::path file = PathFromUtf8(loaded.shown);
  std::string now;
  bool read = false;
  {
    // Closed before the replacing: Windows renames nothing over a file still open without delete sharing.
    std::ifstream in(file, std::ios::binary);
    // A file that could not be opened gives an empty text here too; `read` keeps it apart from a
    // file that is really empty.
    now.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    read = in.is_open() && !in.bad();
  }
  // `fixed` was built from the bytes loaded earlier, so writing it over a file edited since then
  // would lose that edit.
  if (!read || now != loaded.load.bytes) {
    std::cerr << "qorvelle-check: --fix --write: " << loaded.shown
              << " changed since it was read; nothing written: run the tool again\n";
    return 2;
  }
  std::filesystem::path backup = file;
  backup += ".bak";
  // The order matters: the backup comes first, so a failure there returns before the file itself
  // is touched.
  for (const auto& [path, bytes] : {std::pair{backup, &loaded.load.bytes}, std::pair{file, &fixed}}) {
    if (const std::string why = ReplaceFileInOneStep(path, *bytes); !why.empty()) {
      std::cerr << "qorvelle-check: --fix --write: " << GenericUtf8(path) << ": " << why << "; " << loaded.shown
                << (path == file ? " is as it was" : " is as it was, and nothing was written") << "\n";
      return 2;
    }
  }
  std::cerr << "wrote " << loaded.shown << " (the previous text is in " << GenericUtf8(backup) << ")\n";
  return 0;
}

}  // namespace

int PrintFixed(const Loaded& loaded, const std::vector<Finding>& findings, bool as_json, bool write) {
  if (loaded.load.outcome != LoadOutcome::Loaded) {
    std::cerr << "qorvelle-check: --fix: "
              << (loaded.Fails() ? "the plugin would fail to load the file; mend that first (the check without --fix "
                                   "says where)"
                                 : AccessProblem(loaded))
              << "\n";
    return 2;
  }
  // The fixed text is built from these bytes alone; from a part of the file, it would lack the
  // rest.
  if (!loaded.load.bytes_whole) {
    std::cerr << "qorvelle-check: --fix: the file goes on past its JSON value further than the plugin reads it; "
                 "the fixes are to be made by hand\n";
    return 2;
  }
  std::vector<FixChange> changes;
  std::vector<std::string> unplaced;
  const std::string fixed = ApplyFixes(loaded.load.bytes, loaded.load.document, findings, changes, unplaced);
  for (const std::string& u : as_json ? std::vector<std::string>() : unplaced) {
    std::cerr << "not fixed " << u << "\n";
  }
  if (write) {
    for (const FixChange& c : changes) {
      std::cerr << "fixed " << c.where << ": " << c.from << " -> " << c.to << "\n";
    }
    // Returning here keeps an earlier .bak from being replaced by a text that equals the file.
    if (changes.empty()) {
      std::cerr << "no verified fix to make; " << loaded.shown << " is as it was\n";
      return 0;
    }
    return WriteFixed(loaded, fixed);
  }
  if (as_json) {
    nlohmann::json out = {{"config", loaded.shown}, {"fixed", fixed}, {"changes", nlohmann::json::array()}};
    for (const FixChange& c : changes) {
      // An entry's fix gives "where" as "Blacklist[2]" and "index" as 2; a renamed key has no
      // index and gives null.
      out["changes"].push_back({{"where", c.where},
                                {"list", c.list},
                                {"index", c.index ? nlohmann::json(*c.index) : nlohmann::json()},
                                {"from", c.from},
                                {"to", c.to}});
    }
    out["unplaced"] = unplaced;
    // With the default handler dump() throws on a string that is not valid UTF-8; `replace` writes
    // U+FFFD for the bad bytes instead.
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  } else {
    // The text must go out byte for byte, with no newline added: in text mode Windows would turn
    // "\r\n" into "\r\r\n". Output still buffered is flushed before the switch.
    std::cout.flush();
    StdoutAsBytes();
    std::cout << fixed;
    for (const FixChange& c : changes) {
      std::cerr << "fixed " << c.where << ": " << c.from << " -> " << c.to << "\n";
    }
    std::cerr << (changes.empty() ? "no verified fix to make\n" : "");
  }
  // Fixes left unplaced do not alter the status.
  return 0;
}
