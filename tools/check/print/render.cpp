// The words and the JSON of a verdict and of findings, as every output of qorvelle-check shows them.
#include "print/render.h"

#include <utf8cpp/utf8.h>

using nlohmann::json;

namespace {

// What a start does with an item when the file fails to load.
constexpr const char kNotJudgedWords[] = "not judged (the game's own setting stands)";

}  // namespace

// An empty key means the finding is about the whole file, and any index is then ignored. The index
// is tested for presence, not for being non-zero, so the first element of a list still shows as
// key[0].
std::string FindingWhere(const Finding& f) {
  if (f.key.empty()) {
    return "file";
  }
  // Appended, not "[" + string: GCC 12's -Wrestrict misreads that form's inlined insert in C++20.
  std::string where = f.key;
  if (f.index) {
    where += '[';
    where += std::to_string(*f.index);
    where += ']';
  }
  return where;
}

// ReportPrinter::Head cuts the last two characters off this layout, so a non-empty object must go
// on ending in a newline and a brace.
std::string JsonText(const nlohmann::json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Copies each valid stretch whole and escapes one byte between stretches. Colour codes and
// newlines are valid UTF-8 and pass through unchanged, so text may be painted before it comes
// here.
std::string Printable(const std::string& text) {
  std::string out;
  auto from = text.begin();
  while (from != text.end()) {
    const auto bad = utf8::find_invalid(from, text.end());
    out.append(from, bad);
    if (bad == text.end()) {
      break;
    }
    static const char kHex[] = "0123456789ABCDEF";
    // Where char is signed, a byte such as 0xE2 is negative, and its shift would index before the
    // start of kHex.
    const auto byte = static_cast<unsigned char>(*bad);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
    // Steps over one byte, not a whole sequence: a cut-off E2 82 followed by A comes out as
    // \xE2\x82A, with the A kept.
    from = bad + 1;
  }
  return out;
}

json VerdictJson(const Verdict& v) {
  json item = {
      {"path", v.path}, {"verdict", VerdictName(v.verdict)}, {"words", VerdictWords(v.verdict)}, {"reason", v.reason}};
  // Without a deciding entry the three fields are left out, not written as null.
  if (v.list) {
    item["list"] = GrindListKey(*v.list);
    item["index"] = v.index;
    item["entry"] = v.entry;
  }
  // When the load fails, "verdict" is what a reload would give; these fields add what a start
  // does, so a reader can tell the two apart.
  if (v.load_fails) {
    item["at_start"] = "not judged";
    item["at_start_words"] = kNotJudgedWords;
    item["on_reload"] = VerdictName(v.verdict);
  }
  if (!v.warning.empty()) {
    item["warning"] = v.warning;
  }
  if (!v.note.empty()) {
    item["note"] = v.note;
  }
  return item;
}

// The index may be printed without a check on its own because it goes with `list`: when no list
// decided, neither it nor the entry is read.
std::string DecidedBy(const Verdict& v) {
  return v.list ? std::string(GrindListKey(*v.list)) + "[" + std::to_string(v.index) + "] " + Quoted(v.entry)
                : "no entry";
}

std::string VerdictText(const Verdict& v) {
  if (v.load_fails) {
    return std::string("at start: ") + kNotJudgedWords + "; on reload: " + VerdictName(v.verdict) + " (lists empty)";
  }
  return VerdictName(v.verdict);
}

json FindingsAsJson(const std::vector<Finding>& findings) {
  json out = json::array();
  for (const Finding& f : findings) {
    // Index, line and advice follow only when the finding has them, so a reader must test for the
    // key.
    json item = {{"kind", f.kind}, {"severity", SeverityName(f.severity())}, {"key", f.key}, {"message", f.message}};
    if (f.index) {
      item["index"] = *f.index;
    }
    if (f.line) {
      item["line"] = *f.line;
    }
    if (f.advice != Advice::None) {
      item["advice"] = AdviceCode(f.advice);
    }
    out.push_back(item);
  }
  return out;
}

std::string SeverityTally(const std::vector<Finding>& findings, std::initializer_list<Severity> severities) {
  std::size_t by_severity[3] = {};
  for (const Finding& f : findings) {
    // The severity's number is the array index, so a fourth Severity needs a larger array.
    ++by_severity[static_cast<int>(f.severity())];
  }
  std::string out;
  for (const Severity severity : severities) {
    const std::size_t n = by_severity[static_cast<int>(severity)];
    if (n > 0) {
      out += (out.empty() ? "" : ", ") + std::to_string(n) + " " + SeverityName(severity) + (n == 1 ? "" : "s");
    }
  }
  return out;
}

// No findings gives a bare "0", since the tally is then empty and its brackets are dropped.
std::string SeverityCounts(const std::vector<Finding>& findings) {
  const std::string tally = SeverityTally(findings, {Severity::Error, Severity::Warning, Severity::Note});
  return std::to_string(findings.size()) + (tally.empty() ? "" : " (" + tally + ")");
}

std::string FindingText(const Finding& f, const std::function<std::string(const char*, const std::string&)>& paint) {
  const Severity severity = f.severity();
  const std::string label = SeverityName(severity);
  const char* colour = severity == Severity::Error ? "31" : severity == Severity::Warning ? "33" : "36";
  // The padding is measured on the unpainted label, as colour codes take no room on screen:
  // "error" gets three spaces, "warning" one. A severity name longer than eight characters would
  // wrap the unsigned subtraction.
  return paint(colour, label) + std::string(8 - label.size(), ' ') + FindingWhere(f) + ": " + f.message +
         AdviceInShell(f.advice) + (f.line ? " (line " + std::to_string(*f.line) + ")" : "");
}
