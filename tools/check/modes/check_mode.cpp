// The check of one file: its load, its findings, the folder it sits in, and the verdicts on the PATHs given.
#include "modes/check_mode.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "file/config_load.h"
#include "file/plugin_folder.h"
#include "file_replace.h"
#include "findings/file_findings.h"
#include "findings/findings.h"
#include "host_text.h"
#include "judge/catalogue.h"
#include "judge/host_form.h"
#include "modes/fix_output.h"
#include "print/report.h"
#include "utf8_path.h"

namespace {

// One PATH as the plugin would see it, judged.
Verdict JudgeText(const Judged& judged, const std::string& text) {
  const ItemText item = ToHostForm(text);
  Verdict v = Judge(judged, item.path);
  v.note = item.note;
  // The spawn remark goes in front of a note ToHostForm already left, joined by "; ", so neither
  // is lost.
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

}  // namespace

// ShortGiveName decides the branch: text that is no short give command yields exactly one verdict,
// while a short name yields one per known item it matches, in the order of `items`. The result is
// never empty, so a PATH that matches nothing still shows up in the report.
std::vector<Verdict> JudgeTexts(const Judged& judged, const std::string& text, const std::vector<std::string>& items) {
  const std::optional<std::string> name = ShortGiveName(text);
  if (!name) {
    return {JudgeText(judged, text)};
  }
  std::vector<Verdict> verdicts;
  for (const std::string& item : items) {
    if (EntryMatchesText(*name, ClassName(item))) {
      verdicts.push_back(Judge(judged, item));
    }
  }
  // A second pass, because the total in the note is known only once the matching is done: with
  // three matches, all three verdicts read "one of 3 known items".
  for (Verdict& v : verdicts) {
    v.note = "one of " + std::to_string(verdicts.size()) + " known items whose class name holds " + Quoted(*name) +
             ", which the game's gfi command names by that piece of its name";
  }
  if (verdicts.empty()) {
    Verdict v = JudgeText(judged, text);
    // Replaces the warning JudgeText may have set for unrecognised text, since this one explains
    // the case better; the note it set stays.
    v.warning = "the game's gfi command names an item by a piece of its class name, and " + Quoted(*name) +
                " is in none of the " + std::to_string(items.size()) +
                " known items' names; the text itself is no path a live server sends: judged as it is";
    verdicts.push_back(v);
  }
  return verdicts;
}

void JudgeStandardInput(const Judged& judged, const std::vector<std::string>& items, ReportPrinter& printer,
                        std::istream& in) {
  std::string line;
  // The loop ends at the end of the input or at an overlong line. The second case leaves more than
  // kMaxLine bytes in `line`, which is how the check after the loop tells them apart; verdicts
  // printed before that stay printed.
  while (ReadBoundedLine(in, line)) {
    // Lines from a Windows file end in "\r\n"; a '\r' left on would become part of the path and
    // could change what matches.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (IsSkippedLine(line)) {
      continue;
    }
    bool valid = true;
    // Called for the `valid` flag alone; the converted text is dropped and the original line is
    // judged.
    hostkit::FromUtf8(line, &valid);
    for (Verdict& v : JudgeTexts(judged, line, items)) {
      if (!valid) {
        // Takes the place of any warning JudgeTexts gave, on all the verdicts of this line.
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
  if (in.bad() || (&in == &std::cin && std::ferror(stdin) != 0)) {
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
  // --fix ends here: the folder findings, the PATHs and standard input play no part in it.
  if (o.fix) {
    return PrintFixed(loaded, FindingsOf(loaded, items).findings, o.as_json, o.write);
  }
  Report report(loaded);
  report.show_matches = o.show_matches;
  report.show_report = o.show_report && !items.empty();
  report.max_findings = o.max_findings;
  FileFindings found = FindingsOf(loaded, items);
  // A PluginInfo.json the host refuses (an error) fails as a load that fails does: no Qorvelle runs on that server.
  bool refused = false;
  if (!o.server_dir.empty()) {
    std::vector<Finding> folder = PluginFolderFindings(o.server_dir);
    // Put at the front, so that the reader learns which folder was taken from the install root
    // before reading what was found in it.
    if (!o.install_root.empty()) {
      folder.insert(folder.begin(), InstallRootFinding(o.install_root, o.server_dir));
    }
    refused =
        std::any_of(folder.begin(), folder.end(), [](const Finding& f) { return f.severity() == Severity::Error; });
    report.runs_no_qorvelle = std::any_of(folder.begin(), folder.end(), StopsQorvelle);
    found.findings.insert(found.findings.end(), folder.begin(), folder.end());
  }
  report.parse_place = std::move(found.parse_place);
  report.findings = std::move(found.findings);
  report.catalogue = std::move(found.catalogue);
  if (report.show_report) {
    // Reads report.catalogue, so it has to come after the move out of `found`.
    report.part_words = PartWordCatches(report.catalogue, items);
  }
  const bool missing = loaded.load.outcome == LoadOutcome::Missing || loaded.load.outcome == LoadOutcome::Unreadable;
  const bool counted = FindingsCount(report.findings, o.strict);
  // The worst outcome wins: a failed load, a refused plugin or, under --strict, a missing file
  // gives 2 even when findings alone would give 1. Without --strict a missing file counts through
  // its findings. Verdicts on PATHs do not affect the status, which is settled before the first of
  // them is judged.
  report.status = loaded.Fails() || refused || (missing && o.strict) ? 2 : counted ? 1 : 0;

  ReportPrinter printer(report, items, o.as_json);
  printer.Head();
  // Left out under --json, where a loose line of text would break the document.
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
    // Caught here rather than in main because the head and perhaps some verdicts are already out:
    // the printer has to end the report with the failure, in place of End(). The status is then 2,
    // whatever the file's own was.
    try {
      JudgeStandardInput(judged, items, printer, std::cin);
    } catch (const std::exception& error) {
      printer.Fail(error.what());
      std::cerr << "qorvelle-check: " << error.what() << "\n";
      return 2;
    }
  }
  printer.End();
  return report.status;
}
