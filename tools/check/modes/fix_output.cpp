// --fix's answer: the fixed file on standard output, in one JSON document, or in place of the file itself.
#include "modes/fix_output.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "file_replace.h"
#include "modes/fix.h"
#include "print/render.h"
#include "program.h"
#include "utf8_path.h"

// The fixed text in place of the file, with the text as read kept beside it; the status to end with.
namespace {

// "fixed Blacklist[2]: A -> B (it catches ...)", on standard error.
void SayFixed(const FixChange& c) {
  std::cerr << "fixed " << c.where << ": " << c.from << " -> " << c.to
            << (c.catches.empty() ? "" : " (" + c.catches + ")") << "\n";
}

// The file's size and time of writing, or none when they cannot be read.
std::optional<std::pair<std::uintmax_t, std::filesystem::file_time_type>> StampNow(const std::filesystem::path& file) {
  std::error_code size_error;
  std::error_code time_error;
  const std::uintmax_t size = std::filesystem::file_size(file, size_error);
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(file, time_error);
  if (size_error || time_error) {
    return std::nullopt;
  }
  return std::pair{size, time};
}

// The file's bytes now, or none when it cannot be read whole.
std::optional<std::string> BytesNow(const std::filesystem::path& file) {
  // Closed before the replacing: Windows renames nothing over a file still open without delete sharing.
  std::ifstream in(file, std::ios::binary);
  std::string now(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
  if (!in.is_open() || in.bad()) {
    return std::nullopt;
  }
  return now;
}

int WriteFixed(const Loaded& loaded, const std::string& fixed) {
  const std::filesystem::path named = PathFromUtf8(loaded.shown);
  // Through a link to the file it names: replacing the link would leave the file unfixed and the link a copy.
  std::error_code error;
  const std::filesystem::path file =
      std::filesystem::is_symlink(named, error) ? std::filesystem::canonical(named, error) : named;
  const std::string changed = loaded.shown + " changed since it was read; nothing written: run the tool again";
  if (error || BytesNow(file) != loaded.load.bytes) {
    std::cerr << "qorvelle-check: --fix --write: " << changed << "\n";
    return 2;
  }
  std::filesystem::path backup = named;
  backup += ".bak";
  const bool older_backup = std::filesystem::exists(backup, error);
  // What an earlier run killed before its rename left beside them.
  if (const std::size_t left = RemoveLeftoversOf(file) + RemoveLeftoversOf(backup); left > 0) {
    std::cerr << "removed " << left << " new file" << (left == 1 ? "" : "s")
              << " an earlier run left unfinished beside " << loaded.shown << "\n";
  }
  // The backup takes the file's permissions; the file is looked at again just before it is replaced, so that an edit
  // saved meanwhile (while the backup was written) is kept, not lost.
  if (const std::string why = ReplaceFileInOneStep(backup, loaded.load.bytes, {&file, nullptr}); !why.empty()) {
    std::cerr << "qorvelle-check: --fix --write: " << GenericUtf8(backup) << ": " << why << "; " << loaded.shown
              << " is as it was, and nothing was written\n";
    return 2;
  }
  bool edited_meanwhile = false;
  const auto still = [&]() -> std::string {
    // The bytes, then the stamp once more, taken as they were before the bytes: a save while a long file is compared
    // is seen too, and what is left unlooked at is the moment from the last stamp to the rename.
    const auto stamp = StampNow(file);
    edited_meanwhile = !stamp || BytesNow(file) != loaded.load.bytes || StampNow(file) != stamp;
    return edited_meanwhile ? changed + " (" + GenericUtf8(backup) + " holds the text as it was read)" : "";
  };
  if (const std::string why = ReplaceFileInOneStep(file, fixed, {nullptr, still}); !why.empty()) {
    std::cerr << "qorvelle-check: --fix --write: "
              << (edited_meanwhile ? why : GenericUtf8(file) + ": " + why + "; " + loaded.shown + " is as it was")
              << "\n";
    return 2;
  }
  std::cerr << "wrote " << loaded.shown << " (the previous text is in " << GenericUtf8(backup)
            << (older_backup ? ", in place of an older backup" : "") << ")\n";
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
      SayFixed(c);
    }
    if (changes.empty()) {
      std::cerr << "no verified fix to make; " << loaded.shown << " is as it was\n";
      return 0;
    }
    return WriteFixed(loaded, fixed);
  }
  if (as_json) {
    nlohmann::json out = {{"config", loaded.shown}, {"fixed", fixed}, {"changes", nlohmann::json::array()}};
    for (const FixChange& c : changes) {
      out["changes"].push_back({{"where", c.where},
                                {"list", c.list},
                                {"index", c.index ? nlohmann::json(*c.index) : nlohmann::json()},
                                {"from", c.from},
                                {"to", c.to},
                                {"catches", c.catches}});
    }
    out["unplaced"] = unplaced;
    std::cout << JsonText(out) << "\n";
  } else {
    std::cout.flush();
    StdoutAsBytes();
    std::cout << fixed;
    for (const FixChange& c : changes) {
      SayFixed(c);
    }
    std::cerr << (changes.empty() ? "no verified fix to make\n" : "");
  }
  return 0;
}
