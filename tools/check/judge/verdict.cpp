// Judging one path with the plugin's own rules, and naming what decided it.
#include "judge/verdict.h"

#include "host_text.h"
#include "tool_host.h"

const char* VerdictName(GrindVerdict verdict) {
  switch (verdict) {
    case GrindVerdict::ForcePrevent: return "ForcePrevent";
    case GrindVerdict::Allow: return "Allow";
    // Leaves the switch for the shared return, so a value outside the enumerators gets a name too.
    case GrindVerdict::Unchanged: break;
  }
  return "Unchanged";
}

const char* VerdictWords(GrindVerdict verdict) {
  switch (verdict) {
    case GrindVerdict::ForcePrevent: return "grinding prevented";
    case GrindVerdict::Allow: return "grinding allowed";
    case GrindVerdict::Unchanged: break;
  }
  return "left as the game has it";
}

Verdict Describe(const std::string& path, const GrindDecision& decision, const Judged& judged) {
  Verdict v;
  v.path = path;
  v.verdict = decision.verdict;
  v.load_fails = judged.load_fails;
  // With no deciding entry, list stays none, index 0 and entry empty, so a reader must test list
  // before trusting index.
  if (decision.list) {
    v.list = decision.list;
    // decision.index counts loaded entries, while v.index is the place in the file. The entry's
    // text is therefore looked up by decision.index, never by v.index.
    v.index = judged.positions.Of(*decision.list, decision.index);
    v.entry = EntriesOf(judged.lists, *decision.list)[decision.index];
  }
  // A failed load replaces only the reason: v.verdict stays what the rules gave, and AtServerStart
  // turns it into Unchanged.
  v.reason = judged.load_fails ? "the file fails to load" : RuleInfo(decision.rule).reason;
  return v;
}

bool EntryMatchesText(const std::string& entry, const std::string& text_utf8) {
  return EntryMatchesPath(entry, ToolHostString(hostkit::FromUtf8(text_utf8)));
}

Verdict Judge(const Judged& judged, const std::string& path_utf8) {
  const FString path = ToolHostString(hostkit::FromUtf8(path_utf8));
  return Describe(path_utf8, Decide(judged.lists, path), judged);
}
