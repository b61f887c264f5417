// qorvelle-check: what the plugin will make of a config.json and of given items, before a live server sees it.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalogue.h"
#include "config_load.h"
#include "diff.h"
#include "file_findings.h"
#include "file_replace.h"
#include "find.h"
#include "findings.h"
#include "fix.h"
#include "fix_output.h"
#include "fold.h"
#include "grinding/grind_rules.h"
#include "host_form.h"
#include "host_log.h"
#include "load_failure.h"
#include "matches.h"
#include "nearest_names.h"
#include "plugin_folder.h"
#include "program.h"
#include "report.h"
#include "settings/settings_loader.h"
#include "standin.h"
#include "utf8_path.h"
#include "verdict.h"

namespace {

const char kHelp[] = R"help(usage: qorvelle-check [--server-dir DIR | --config FILE] [options] [PATH ...]
       qorvelle-check --version
       qorvelle-check --diff OLD NEW [--items FILE ...] [--no-items] [--json]
       qorvelle-check --find TEXT [--items FILE ...] [--no-items] [--json]

Loads a Qorvelle config.json with the plugin's own loader, on the stand-in host,
and says what the plugin will make of it: the load's outcome and log lines, the
lists and Debug as loaded, what each entry catches among the known items, what
the plugin accepts without a word (findings), and for each PATH (a blueprint
path, UTF-8; "-" reads them one a line from standard input) the verdict, the
list and entry that decided it, and why. Positions such as Blacklist[2] are
the element's place in the file's array, counted from 0, non-strings included.

Paths are judged in the form a live server hands the plugin,
Blueprint'/Game/.../Name.Name' (the class path with its "_C" cut): a PATH may
be given as that, as /Game/.../Name.Name_C or as /Game/.../Name.Name. Other
text is judged as it is, with a warning that no live server sends it.

  --server-dir DIR  the server folder: DIR/ArkApi/Plugins/Qorvelle/config.json
                    (default: the working directory)
  --config FILE     that file instead, read as the plugin would read it there
  --json            one JSON document with the same content, for scripts
  --strict          a missing or unreadable file is an error (exit 2), and
                    notes count as findings (exit 1)
  --items FILE      more known items, one path a line in any of the forms above
                    (blank lines and # comments skipped); repeatable
  --no-items        without the bundled catalogue of the game's item paths
                    (items/asa-items.txt beside this program)
  --matches         every entry with the number of known items it matches,
                    most first; with --json, every matched item of each
                    entry (without it, the count and the best three)
  --report          every known item with its verdict and what decided it,
                    grouped: prevented, allowed, left to the game
  --diff OLD NEW    load both files and list every known item whose verdict
                    changes, with the deciding entry on each side; exit 0 when
                    nothing changes, 1 when something does, 2 when either file
                    would fail to load
  --find TEXT       the known items whose path TEXT matches as the plugin
                    would match it as an entry (for writing entries)
  --fix             print the file with every replacement the tool has
                    checked put in place (the layout, order and other keys
                    as they are; what changed on standard error)
  --write           with --fix: write the fixed file in place of the
                    checked one instead, in one step (a new file beside it,
                    flushed, renamed over it), the previous text kept as
                    FILE.bak; refused when the file changed since it was read
  --log FILE        a live server's own log (repeatable; a folder: the host's
                    ArkApi_*.log files in it, every part, oldest first; -
                    for standard input): what the server loaded and decided
                    (with Debug on, a line for every item), each decision held
                    against what the checked file decides for that path now;
                    exit 1 when they disagree
  --log-items FILE  with --log: write the item paths the log shows and the
                    catalogue lacks, one a line, ready for --items
  --max-findings N  show at most N findings in the text (default 100; JSON
                    has them all)
  -                 read PATHs from standard input, one a line (blank lines
                    and # comments skipped), each judged as it is read

Every verdict is the plugin's own: its loader, EntryMatchesPath and its rules
(Decide, DecideWith), on the stand-in host. An entry that matches none of the
known items is a finding, with the nearest known class names when one is close
(a typo); an entry meant for mod items that are not in the catalogue is
silenced by passing those items with --items.

A file that is missing, or that is there but cannot be read (a folder, a FIFO,
no permission), is a finding: the plugin logs "config file not found" or
"config file cannot be read (WHY)" and allows grinding of every item it judges.
A file the plugin would fail to load gives each verdict twice: at a server's
start with it no item is judged, and no reload changes that until a restart;
reloaded after a good start, every list is empty and every item is allowed
(the finding says it in full). --config reads FILE
where it is, once, with the plugin's own read; the tool writes no file but
with --fix --write.

Each finding is an error (the load fails), a warning (almost surely a mistake)
or a note (worth a look, often meant: an entry that catches many items, a
repeated entry, Debug on).

Exit status: 0 the file loads with no errors or warnings (notes are shown but
do not count, unless --strict); 1 it has warnings, or it is missing or
unreadable; 2 the plugin would fail to load it (or it is missing or
unreadable, with --strict), or the tool cannot work here (no usable working
folder, an item list or standard input that cannot be read, standard output
cannot be written); 64 usage: an unknown option, a PATH that is not UTF-8, or
a PATH that names an existing file (to check a file, give it with --config).
)help";

int Usage(const std::string& message) {
  std::cerr << "qorvelle-check: " << message << "\n(see qorvelle-check --help)\n";
  return 64;
}

// Standard output, flushed and checked: a report that was not written is a failure.
bool StdoutWritten() {
  std::cout.flush();
  return !std::cout.fail() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// One PATH as the plugin would see it, judged.
Verdict JudgeText(const Judged& judged, const std::string& text) {
  const ItemText item = ToHostForm(text);
  Verdict v = Judge(judged, item.path);
  v.note = item.note;
  if (item.spawn_code) {
    v.note = v.note.empty() ? "the path taken from a spawn command" : "the path taken from a spawn command; " + v.note;
  }
  if (!item.recognised) {
    v.warning =
        "not an item path: a live server hands the plugin Blueprint'/Game/.../Name.Name', never such a text; "
        "judged as it is";
  }
  return v;
}

// A PATH as the verdicts it stands for: the game's short give command names every known item whose class name holds
// its text, each judged; any other text is one path.
std::vector<Verdict> JudgeTexts(const Judged& judged, const std::string& text, const std::vector<std::string>& items) {
  const std::optional<std::string> name = ShortGiveName(text);
  if (!name) {
    return {JudgeText(judged, text)};
  }
  std::string folded_name;
  for (const char c : *name) {
    folded_name += FoldAscii(c);
  }
  std::vector<Verdict> verdicts;
  for (const std::string& item : items) {
    std::string folded;
    for (const char c : ClassName(item)) {
      folded += FoldAscii(c);
    }
    if (folded.find(folded_name) != std::string::npos) {
      verdicts.push_back(Judge(judged, item));
    }
  }
  for (Verdict& v : verdicts) {
    v.note = "one of " + std::to_string(verdicts.size()) + " known items whose class name holds " + Quoted(*name) +
             ", which the game's gfi command names by that piece of its name";
  }
  if (verdicts.empty()) {
    Verdict v = JudgeText(judged, text);
    v.warning = "the game's gfi command names an item by a piece of its class name, and " + Quoted(*name) +
                " is in none of the " + std::to_string(items.size()) +
                " known items' names; the text itself is no path a live server sends: judged as it is";
    verdicts.push_back(v);
  }
  return verdicts;
}

struct Options {
  std::string server_dir;
  std::string config_file;
  bool as_json = false;
  bool strict = false;
  bool paths_from_stdin = false;
  bool bundled = true;
  bool show_matches = false;
  bool show_report = false;
  bool fix = false;
  bool write = false;
  std::optional<std::string> find;
  std::size_t max_findings = 100;
  std::vector<std::string> item_files;
  std::vector<std::string> diff;
  std::vector<std::string> paths;
  std::vector<std::string> logs;
  std::string log_items;
};

// The options, or the exit status to end with at once (help, version, usage).
std::optional<int> ParseArguments(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::fputs("qorvelle-check " QORVELLE_VERSION "\n", stdout);
      return 0;
    }
    if (arg == "--json") {
      o.as_json = true;
    } else if (arg == "--strict") {
      o.strict = true;
    } else if (arg == "--no-items") {
      o.bundled = false;
    } else if (arg == "--matches") {
      o.show_matches = true;
    } else if (arg == "--report") {
      o.show_report = true;
    } else if (arg == "--fix") {
      o.fix = true;
    } else if (arg == "--write") {
      o.write = true;
    } else if (arg == "--log" && i + 1 < args.size()) {
      o.logs.push_back(args[++i]);
    } else if (arg == "--log-items" && i + 1 < args.size()) {
      o.log_items = args[++i];
    } else if (arg == "--items" && i + 1 < args.size()) {
      o.item_files.push_back(args[++i]);
    } else if (arg == "--find" && i + 1 < args.size()) {
      o.find = args[++i];
    } else if (arg == "--max-findings" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) {
        return Usage("--max-findings takes a whole number: " + n);
      }
      o.max_findings = std::stoul(n);
    } else if (arg == "--diff" && i + 2 < args.size()) {
      o.diff = {args[i + 1], args[i + 2]};
      i += 2;
    } else if ((arg == "--server-dir" || arg == "--config") && i + 1 < args.size()) {
      (arg == "--server-dir" ? o.server_dir : o.config_file) = args[++i];
    } else if (arg == "-") {
      o.paths_from_stdin = true;
    } else if (arg.rfind("--", 0) == 0) {
      return Usage("unknown option or missing value: " + arg);
    } else {
      std::error_code ignored;
      if (std::filesystem::is_regular_file(PathFromUtf8(arg), ignored)) {
        std::string message = "PATH " + arg;
        message += " names a file: did you mean --config " + arg + "?";
        return Usage(message);
      }
      o.paths.push_back(arg);
    }
  }
  return std::nullopt;
}

// Options that cannot go together, and PATHs that are not UTF-8.
std::optional<int> CheckCombination(const Options& o) {
  if (!o.server_dir.empty() && !o.config_file.empty()) {
    return Usage("give --server-dir or --config, not both");
  }
  const bool checks_a_file = !o.server_dir.empty() || !o.config_file.empty() || !o.paths.empty() ||
                             o.paths_from_stdin || o.show_report || o.show_matches || o.strict || o.fix;
  if (o.fix && (!o.paths.empty() || o.paths_from_stdin || o.show_report || o.show_matches)) {
    return Usage("--fix takes only --config or --server-dir, --write, --items, --no-items and --json besides");
  }
  if (!o.log_items.empty() && o.logs.empty()) {
    return Usage("--log-items FILE goes with --log: it writes the item paths the log shows and the catalogue lacks");
  }
  if (!o.logs.empty() && (!o.paths.empty() || o.paths_from_stdin || o.show_report || o.show_matches || o.fix ||
                          !o.diff.empty() || o.find)) {
    return Usage("--log takes only --config or --server-dir, --log-items, --items, --no-items and --json besides");
  }
  if (o.write && !o.fix) {
    return Usage("--write goes with --fix: it writes the fixed file in place of the checked one");
  }
  if (o.write && o.as_json) {
    return Usage("--fix --write says what it wrote on standard error: it takes no --json");
  }
  if (!o.diff.empty() && (checks_a_file || o.find)) {
    return Usage("--diff OLD NEW takes only --items, --no-items and --json besides");
  }
  if (o.find && checks_a_file) {
    return Usage("--find TEXT takes only --items, --no-items and --json besides");
  }
  for (const std::string& path : o.paths) {
    bool valid = true;
    standin::FromUtf8(path, &valid);
    if (!valid) {
      return Usage("PATH is not valid UTF-8: " + Quoted(path));
    }
  }
  return std::nullopt;
}

// Standard input's PATHs, read after the load so that they may come from a pipe
// still being written; each is judged and printed as it comes, none kept.
void JudgeStandardInput(const Judged& judged, const std::vector<std::string>& items, ReportPrinter& printer) {
  std::string line;
  while (ReadBoundedLine(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (IsSkippedLine(line)) {
      continue;
    }
    bool valid = true;
    standin::FromUtf8(line, &valid);
    for (Verdict& v : JudgeTexts(judged, line, items)) {
      if (!valid) {
        v.warning = "not valid UTF-8: invalid bytes judged as U+FFFD";
      }
      printer.Item(v);
    }
  }
  if (line.size() > kMaxLine) {
    throw std::runtime_error("standard input has a line longer than " + std::to_string(kMaxLine) +
                             " bytes, which no item path is: the rest is not read");
  }
  // A folder or a device as standard input reads as nothing, which must not pass for an empty list.
  if (std::cin.bad() || std::ferror(stdin) != 0) {
    throw std::runtime_error("standard input cannot be read (a folder or a device?)");
  }
}

int CheckFile(const Options& o, const std::vector<std::string>& items) {
  const Loaded loaded = Load(o.server_dir, o.config_file);
  // "> config.json" on the checked file: the shell emptied it before this program ran.
  if (StdoutIsFile(PathFromUtf8(loaded.shown))) {
    std::cerr << "qorvelle-check: standard output is " << loaded.shown
              << " itself: the shell emptied that file before the tool ran, so its text is gone (a copy, or the "
                 ".bak an earlier --fix --write left, brings it back); "
              << (o.fix ? "to fix a file in place, use --fix --write" : "send the output to another file") << "\n";
    return 2;
  }
  if (o.fix) {
    return PrintFixed(loaded, FindingsOf(loaded, items).findings, o.as_json, o.write);
  }
  Report report(loaded);
  report.show_matches = o.show_matches;
  report.show_report = o.show_report && !items.empty();
  report.max_findings = o.max_findings;
  FileFindings found = FindingsOf(loaded, items);
  if (!o.server_dir.empty()) {
    const std::vector<Finding> folder = PluginFolderFindings(o.server_dir);
    found.findings.insert(found.findings.end(), folder.begin(), folder.end());
  }
  report.parse_place = std::move(found.parse_place);
  report.findings = std::move(found.findings);
  report.catalogue = std::move(found.catalogue);
  if (report.show_report) {
    report.part_words = PartWordCatches(report.catalogue, items);
  }
  const bool missing = loaded.load.outcome == LoadOutcome::Missing || loaded.load.outcome == LoadOutcome::Unreadable;
  const bool counted = FindingsCount(report.findings, o.strict);
  report.status = loaded.Fails() || (missing && o.strict) ? 2 : counted ? 1 : 0;

  ReportPrinter printer(report, items, o.as_json);
  printer.Head();
  if (o.show_report && items.empty() && !o.as_json) {
    std::cout << "report: no known items to judge (--no-items, and no --items list)\n";
  }
  const Judged judged = loaded.Judging();
  for (const std::string& path : o.paths) {
    for (const Verdict& v : JudgeTexts(judged, path, items)) {
      printer.Item(v);
    }
  }
  if (o.paths_from_stdin) {
    JudgeStandardInput(judged, items, printer);
  }
  printer.End();
  return report.status;
}

int Run(int argc, char** argv) {
  // On Windows the narrow argv is in the ANSI code page; paths and file names are taken as UTF-8.
  Options o;
  if (const std::optional<int> status = ParseArguments(Utf8Arguments(argc, argv), o)) {
    return *status;
  }
  if (const std::optional<int> status = CheckCombination(o)) {
    return *status;
  }
  StartHost();
  const std::vector<std::string> items = KnownItems(o.bundled, o.item_files);
  if (!o.diff.empty()) {
    return Diff(o.diff[0], o.diff[1], items, o.as_json);
  }
  if (!o.logs.empty()) {
    return ReadHostLogs({o.logs, o.log_items, o.as_json}, Load(o.server_dir, o.config_file), items);
  }
  if (o.find) {
    return Find(*o.find, items, o.as_json);
  }
  return CheckFile(o, items);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int status = Run(argc, argv);
    if (!StdoutWritten()) {
      std::cerr << "qorvelle-check: cannot write standard output\n";
      return 2;
    }
    return status;
  } catch (const std::bad_alloc&) {
    std::cerr << "qorvelle-check: not enough memory to check this file here\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "qorvelle-check: " << error.what() << "\n";
    return 2;
  }
}
