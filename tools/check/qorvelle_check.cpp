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
#include "host_text.h"
#include "load_failure.h"
#include "matches.h"
#include "nearest_names.h"
#include "options.h"
#include "plugin_folder.h"
#include "program.h"
#include "report.h"
#include "settings/settings_loader.h"
#include "utf8_path.h"
#include "verdict.h"

namespace {

// Runs the command line tool from arguments to exit status: main calls Run, which parses the
// options and hands over to one mode, with CheckFile as the default. CheckFile loads the config
// once, gathers findings and a status, then drives a ReportPrinter: head first, then the verdicts
// of the PATH arguments, then those from standard input, then the end. JudgeTexts turns one text
// into verdicts for both sources, so a path is judged alike wherever it came from. Errors below
// Run travel as exceptions, and main turns them into a message on standard error and status 2.
const char kHelp[] = R"help(usage: qorvelle-check [--server-dir DIR | --config FILE] [options] [PATH ...]
       qorvelle-check --version
       qorvelle-check --diff OLD NEW [--items FILE ...] [--no-items] [--json]
       qorvelle-check --find TEXT [--items FILE ...] [--no-items] [--json]

Loads a Qorvelle config.json with the plugin's own loader, on a host of the
tool's own (the host's string functions and path form; no game), and says what
the plugin will make of it: the load's outcome and log lines, the lists and
Debug as loaded, what each entry catches among the known items, what the plugin
accepts without a word (findings), and for each PATH (a blueprint path, UTF-8;
"-" reads them one a line from standard input) the verdict, the list and entry
that decided it, and why. Positions such as Blacklist[2] are the element's place
in the file's array, counted from 0, non-strings included.

Paths are judged in the form a live server hands the plugin,
Blueprint'/Game/.../Name.Name' (the class path with its "_C" cut): a PATH may
be given as that, as /Game/.../Name.Name_C or as /Game/.../Name.Name. Other
text is judged as it is, with a warning that no live server sends it.

)help";

// Printed after kHelp and OptionsHelp(), so the option list sits between the two texts. The exit
// statuses told here are set in Usage, CheckFile and main: a change to one of those needs a change
// here.
const char kHelpAfterOptions[] = R"help(
Every verdict is the plugin's own: its loader, EntryMatchesPath and its rules
(Decide, DecideWith), on that host. An entry that matches none of the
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
with --fix --write and --log-items, and never over a file the run reads.

Each finding is an error (the load fails, or the host refuses the --server-dir
folder's PluginInfo.json), a warning (almost surely a mistake) or a note
(worth a look, often meant: an entry that catches many items, a repeated
entry, Debug on).

Exit status: 0 the file loads with no errors or warnings (notes are shown but
do not count, unless --strict); 1 it has warnings, or it is missing or
unreadable; 2 the plugin would fail to load it (or it is missing or
unreadable, with --strict), the host would refuse the --server-dir folder's
PluginInfo.json (no Qorvelle runs there), or the tool cannot work here (no
usable working folder, an item list or standard input that cannot be read,
standard output cannot be written); 64 usage: an unknown option, a PATH that
is not UTF-8, or a PATH that names an existing file (to check a file, give it
with --config).
)help";

// Writes to standard error only, so output piped as JSON gets no stray text. 64 keeps a wrong
// command line apart from 0, 1 and 2, which speak about the checked file.
int Usage(const std::string& message) {
  std::cerr << "qorvelle-check: " << message << "\n(see qorvelle-check --help)\n";
  return 64;
}

// Standard output, flushed and checked: a report that was not written is a failure.
bool StdoutWritten() {
  // std::cout goes first because it may pass its bytes on to C's stdout buffer, which fflush then
  // empties. Both error flags stay set once raised, so a write that failed in the middle of a long
  // report is still seen here even if this last flush succeeds.
  std::cout.flush();
  return !std::cout.fail() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
}

// One PATH as the plugin would see it, judged.
Verdict JudgeText(const Judged& judged, const std::string& text) {
  // The note and the warning are set on the verdict after Judge returns, so neither can change
  // what was decided. Text that is not recognised is still judged, and carries the warning along
  // with its verdict.
  const ItemText item = ToHostForm(text);
  Verdict v = Judge(judged, item.path);
  v.note = item.note;
  if (item.spawn_code) {
    // A note from the conversion is kept behind this one: "X" becomes "the path taken from a spawn
    // command; X".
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
  // Without a short give name the text is one path, and the known items are not looked at. In
  // either case at least one verdict comes back, so a text never vanishes from the output.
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
    // Both sides pass through FoldAscii before they are compared. Only the class name is searched:
    // a piece that occurs just in an item's folder matches nothing.
    for (const char c : ClassName(item)) {
      folded += FoldAscii(c);
    }
    if (folded.find(folded_name) != std::string::npos) {
      verdicts.push_back(Judge(judged, item));
    }
  }
  // A second pass, since the number of matches is known only when the first has ended: with three
  // matches each note says "one of 3 known items". It replaces whatever note Judge left.
  for (Verdict& v : verdicts) {
    v.note = "one of " + std::to_string(verdicts.size()) + " known items whose class name holds " + Quoted(*name) +
             ", which the game's gfi command names by that piece of its name";
  }
  // No known item holds the name, so the command's own text is judged instead. The warning here
  // replaces the one JudgeText may have set, as it tells more: which name was looked for and among
  // how many items.
  if (verdicts.empty()) {
    Verdict v = JudgeText(judged, text);
    v.warning = "the game's gfi command names an item by a piece of its class name, and " + Quoted(*name) +
                " is in none of the " + std::to_string(items.size()) +
                " known items' names; the text itself is no path a live server sends: judged as it is";
    verdicts.push_back(v);
  }
  return verdicts;
}

// Standard input's PATHs, read after the load so that they may come from a pipe
// still being written; each is judged and printed as it comes, none kept.
void JudgeStandardInput(const Judged& judged, const std::vector<std::string>& items, ReportPrinter& printer) {
  // Declared outside the loop because its last content is needed after it: the length check below
  // tells an overlong line from the ordinary end of input.
  std::string line;
  while (ReadBoundedLine(std::cin, line)) {
    // Lines from a Windows file end in "\r\n". The "\r" must go before the skip test, or a blank
    // line would still hold one character, and a path would be judged with a stray byte at its
    // end.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (IsSkippedLine(line)) {
      continue;
    }
    bool valid = true;
    // Called for the flag alone; the converted text is dropped and the line is judged from its own
    // bytes.
    hostkit::FromUtf8(line, &valid);
    for (Verdict& v : JudgeTexts(judged, line, items)) {
      if (!valid) {
        // Set on every verdict of the line, in place of any warning JudgeTexts gave.
        v.warning = "not valid UTF-8: invalid bytes judged as U+FFFD";
      }
      printer.Item(v);
    }
  }
  // The verdicts of earlier lines are already printed by now. The exception goes to CheckFile,
  // which closes the report with the error.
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
    // Fixing ends the run here: no report is built, and PATH arguments and standard input are not
    // judged.
    return PrintFixed(loaded, FindingsOf(loaded, items).findings, o.as_json, o.write);
  }
  // Report keeps a reference to loaded, and the printer below keeps references to the report and
  // the items, so all three must live until the function returns.
  Report report(loaded);
  report.show_matches = o.show_matches;
  report.show_report = o.show_report && !items.empty();
  report.max_findings = o.max_findings;
  FileFindings found = FindingsOf(loaded, items);
  // A PluginInfo.json the host refuses (an error) fails as a load that fails does: no Qorvelle runs on that server.
  bool refused = false;
  if (!o.server_dir.empty()) {
    std::vector<Finding> folder = PluginFolderFindings(o.server_dir);
    if (!o.install_root.empty()) {
      // Put in front, so that the reader learns which folder was taken from the install root
      // before the findings about that folder.
      folder.insert(folder.begin(), InstallRootFinding(o.install_root, o.server_dir));
    }
    refused =
        std::any_of(folder.begin(), folder.end(), [](const Finding& f) { return f.severity() == Severity::Error; });
    report.runs_no_qorvelle = std::any_of(folder.begin(), folder.end(), StopsQorvelle);
    found.findings.insert(found.findings.end(), folder.begin(), folder.end());
  }
  // The folder's findings were appended to found.findings above; after these moves found must not
  // be read again. That is why PartWordCatches below takes report.catalogue.
  report.parse_place = std::move(found.parse_place);
  report.findings = std::move(found.findings);
  report.catalogue = std::move(found.catalogue);
  if (report.show_report) {
    report.part_words = PartWordCatches(report.catalogue, items);
  }
  const bool missing = loaded.load.outcome == LoadOutcome::Missing || loaded.load.outcome == LoadOutcome::Unreadable;
  const bool counted = FindingsCount(report.findings, o.strict);
  // The || terms bind tighter than the ?:, so the first that holds gives 2, then counted findings
  // give 1, else 0. A file that loads with one warning gives 1; a missing file is forced to 2 here
  // only with --strict. The status must be set before Head, which writes it into the JSON.
  report.status = loaded.Fails() || refused || (missing && o.strict) ? 2 : counted ? 1 : 0;

  ReportPrinter printer(report, items, o.as_json);
  printer.Head();
  // Text only: a bare line between the head and the verdicts would break the JSON document.
  if (o.show_report && items.empty() && !o.as_json) {
    std::cout << "report: no known items to judge (--no-items, and no --items list)\n";
  }
  const Judged judged = loaded.Judging();
  for (const std::string& path : o.paths) {
    for (const Verdict& v : JudgeTexts(judged, path, items)) {
      printer.Item(v);
    }
  }
  // Standard input comes last, after the verdicts of the PATH arguments are out.
  if (o.paths_from_stdin) {
    // Caught here and not left to main, because the head is already printed and the JSON stands
    // open: Fail ends the document with the error in it. End is not called on this way out, and
    // the 2 overrides report.status.
    try {
      JudgeStandardInput(judged, items, printer);
    } catch (const std::exception& error) {
      printer.Fail(error.what());
      std::cerr << "qorvelle-check: " << error.what() << "\n";
      return 2;
    }
  }
  printer.End();
  return report.status;
}

// Picks the mode by the first test that holds: help and version answer before any folder or item
// list is read, then diff, logs, find, and last the check of a config. Each mode's return value
// becomes the exit status, unless main finds that standard output failed.
int Run(int argc, char** argv) {
  // On Windows the narrow argv is in the ANSI code page; paths and file names are taken as UTF-8.
  Options o;
  // ParseOptions fills o and returns a message only when the command line is wrong, so a value
  // here means failure.
  if (const std::optional<std::string> usage = ParseOptions(Utf8Arguments(argc, argv), o)) {
    return Usage(*usage);
  }
  if (o.help) {
    std::cout << kHelp << OptionsHelp() << kHelpAfterOptions;
    return 0;
  }
  if (o.version) {
    std::cout << "qorvelle-check " QORVELLE_VERSION "\n";
    return 0;
  }
  if (!o.server_dir.empty()) {
    const ServerFolder folder = ServerFolderOf(o.server_dir);
    // install_root must be taken before the next line replaces server_dir with the folder found
    // inside it. It stays empty when the user gave the server folder itself, and CheckFile then
    // adds no finding about it.
    o.install_root = folder.install_root ? o.server_dir : "";
    o.server_dir = folder.dir;
  }
  const std::vector<std::string> items = KnownItems(o.bundled, o.item_files);
  if (!o.diff.empty()) {
    return Diff(o.diff[0], o.diff[1], items, o.as_json);
  }
  if (!o.logs.empty()) {
    return ReadHostLogs({o.logs, o.log_items, o.item_files, o.as_json}, Load(o.server_dir, o.config_file), items);
  }
  if (o.find) {
    return Find(*o.find, items, o.as_json);
  }
  return CheckFile(o, items);
}

}  // namespace

// Standard output is checked before the status is passed on, so a full disk or a closed pipe gives
// 2 even when the check itself came to 0. bad_alloc is caught first because it derives from
// std::exception, whose handler would otherwise take it and print only its bare what() text.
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
