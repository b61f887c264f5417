// The verdict on a whole file, in the one wording the text, the JSON and the page show.
#include "findings/file_verdict.h"

#include <algorithm>

#include "file/load_failure.h"
#include "file/plugin_folder.h"
#include "print/failed_load.h"
#include "print/render.h"

namespace {

bool Has(const std::vector<Finding>& findings, Severity severity) {
  return std::any_of(findings.begin(), findings.end(), [&](const Finding& f) { return f.severity() == severity; });
}

// "On the server: 3 of 4392 known items prevented from grinding, 4389 made grindable, 0 left to the game."
std::string OnTheServer(const std::vector<Verdict>& verdicts) {
  if (verdicts.empty()) {
    return "";
  }
  std::size_t by[3] = {};
  for (const Verdict& v : verdicts) {
    ++by[v.verdict == GrindVerdict::ForcePrevent ? 0 : v.verdict == GrindVerdict::Allow ? 1 : 2];
  }
  return " On the server: " + std::to_string(by[0]) + " of " + std::to_string(verdicts.size()) +
         " known items prevented from grinding, " + std::to_string(by[1]) + " made grindable, " +
         std::to_string(by[2]) + " left to the game.";
}

}  // namespace

const char* FileVerdictName(const Loaded& loaded, const std::vector<Finding>& findings) {
  switch (loaded.load.outcome) {
    case LoadOutcome::Loaded: break;
    case LoadOutcome::Missing:
    case LoadOutcome::Unreadable: return "no-file";
    case LoadOutcome::Failed: return "fails-to-load";
  }
  if (Has(findings, Severity::Error)) {
    return "errors";
  }
  return Has(findings, Severity::Warning) ? "warnings" : "clean";
}

std::string FileVerdictHeadline(const Loaded& loaded, const std::vector<Finding>& findings) {
  const std::string name = FileVerdictName(loaded, findings);
  if (name == "clean") {
    return Has(findings, Severity::Note) ? "Loads, with notes only" : "Loads, nothing to report";
  }
  if (name == "warnings") {
    return "Loads, with warnings: the server will not do all the file seems to say";
  }
  if (name == "errors") {
    return "Loads, with errors";
  }
  return name == "fails-to-load" ? "Does not load" : "No file the plugin can read";
}

std::string PlainVerdict(const Loaded& loaded, const std::optional<ParsePlace>& place,
                         const std::vector<Finding>& findings, const std::vector<Verdict>& verdicts) {
  const auto first_part = [](const std::string& text) { return text.substr(0, text.find(':')); };
  // A server folder the host runs no Qorvelle from comes before the file: nothing the file says happens there.
  if (const auto stops = std::find_if(findings.begin(), findings.end(), StopsQorvelle); stops != findings.end()) {
    return "The host runs no Qorvelle from this server folder: " + stops->message +
           ". No item is judged there (the game's own setting stands), whatever the file holds.";
  }
  switch (loaded.load.outcome) {
    case LoadOutcome::Loaded: {
      const std::string tally = SeverityTally(findings, {Severity::Error, Severity::Warning, Severity::Note});
      if (tally.empty()) {
        return "The plugin loads this file. Nothing to report." + OnTheServer(verdicts);
      }
      // The first finding that changes what the server does, so that a warning cannot pass for a clean file.
      const auto first = std::find_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.severity() != Severity::Note; });
      if (first == findings.end()) {
        return "The plugin loads this file. " + tally + "." + OnTheServer(verdicts);
      }
      return "The plugin loads this file, but not all as it reads (" + tally + "); first, " + FindingWhere(*first) +
             ": " + first->message + "." + OnTheServer(verdicts);
    }
    case LoadOutcome::Missing:
    case LoadOutcome::Unreadable:
      return "The plugin finds no file it can read here (" + AccessProblem(loaded) +
             "): it loads no lists, and every item it judges is made grindable.";
    case LoadOutcome::Failed: break;
  }
  std::string why;
  if (place && !place->hint.empty()) {
    why = first_part(place->hint);
  } else {
    for (const Finding& f : findings) {
      if (f.kind == "load-fails") {
        why = (f.key.empty() ? "" : f.key + " ") + first_part(f.message);
        break;
      }
    }
  }
  // "the file is empty" has no line to point at.
  if (place && !HoldsNoText(loaded.load.bytes)) {
    why += " (line " + std::to_string(place->line) + ")";
  }
  std::string effect = std::string(kFailedAtStart) + "; " + kFailedOnReload + ".";
  effect[0] = 'A';  // the sentence's own capital
  return "The plugin cannot load this file: " + why + ". " + effect;
}
