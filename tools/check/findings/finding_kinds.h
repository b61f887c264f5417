// Every kind of finding and its severity, in one table; a finding of a kind not in it does not build.
#pragma once

#include <string_view>

// As linters say it: an error fails the load; a warning is almost surely a
// mistake; a note is worth a look and often meant.
enum class Severity { Error, Warning, Note };

struct FindingKindInfo {
  const char* kind;  // stable, for scripts
  Severity severity;
};

// clang-format off
inline constexpr FindingKindInfo kFindingKinds[] = {
    {"load-fails", Severity::Error},
    {"file-missing", Severity::Warning},
    {"not-object", Severity::Warning},
    {"trailing-text", Severity::Warning},
    {"repeated-key", Severity::Warning},
    {"key-case", Severity::Warning},
    {"unknown-key", Severity::Warning},
    {"not-array", Severity::Warning},
    {"not-string", Severity::Warning},
    {"matches-everything", Severity::Warning},
    {"holds-nul", Severity::Warning},
    {"non-ascii", Severity::Warning},
    {"white-space", Severity::Warning},
    {"class-suffix", Severity::Warning},
    {"spawn-code", Severity::Warning},
    {"quoted", Severity::Warning},
    {"path-form", Severity::Warning},
    {"blacklisted-first", Severity::Warning},
    {"blacklisted-known", Severity::Warning},
    {"ignore-list-unused", Severity::Warning},
    {"no-match", Severity::Warning},
    {"repeated-entry", Severity::Note},
    {"redundant-entry", Severity::Note},
    {"whole-path", Severity::Note},
    {"over-wide", Severity::Note},
    {"debug-on", Severity::Note},
    {"comment-key", Severity::Note},
    {"read-in-part", Severity::Note},
    {"plugin-missing", Severity::Warning},
    {"plugin-info-refused", Severity::Error},
    {"plugin-info-untracked", Severity::Warning},
    {"plugin-info-field", Severity::Warning},
    {"plugin-dependency", Severity::Warning},
    {"plugin-info", Severity::Note},
    {"server-folder", Severity::Note},
    {"plugin-update", Severity::Note},
};
// clang-format on

// A kind's name, taken only at compile time and only from the table: `{"no-matc", ...}` is a build error.
class FindingKindName {
 public:
  // NOLINTNEXTLINE(google-explicit-constructor): findings are written {"kind", key, ...}, checked as they build.
  consteval FindingKindName(const char* kind) : text_(kind) {
    bool known = false;
    for (const FindingKindInfo& k : kFindingKinds) {
      known = known || std::string_view(k.kind) == kind;
    }
    if (!known) {
      throw "a finding of a kind that is not in kFindingKinds";  // at compile time: the build stops here
    }
  }
  const char* text() const { return text_; }

 private:
  const char* text_;
};
