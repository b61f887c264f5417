/*
 * Turns the command line into an Options value and produces the option part of the help, both
 * driven by one table, kOptions. ParseOptions walks the arguments in order, lets each matching row
 * store its values, and collects the rows it met; CheckTogether then decides from those rows which
 * mode the run is in and whether the combination is allowed. Errors come back as text, and an
 * empty optional means success. A new option therefore needs a row with correct mode bits, and the
 * parser, the usage errors and the help follow from it.
 */
#include "options/options.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "findings/findings.h"
#include "host_text.h"
#include "utf8_path.h"

namespace {

// What a run does: one mode a run, chosen by the options that ask for one.
enum Mode : unsigned {
  // Each mode is one bit, so a row can name several modes in one mask and the modes asked for can
  // be gathered with |.
  kCheck = 1U << 0,
  kFix = 1U << 1,
  kLog = 1U << 2,
  kDiff = 1U << 3,
  kFind = 1U << 4,
  kReload = 1U << 5
};
constexpr unsigned kAnyMode = kCheck | kFix | kLog | kDiff | kFind | kReload;
// --diff and --find are left out: --diff names its own two files and --find works on the known
// items, so options such as --config and --strict are usage errors there.
constexpr unsigned kOnAFile = kCheck | kFix | kLog | kReload;  // the options that say which file, and how strictly
// When several modes are asked for, the first of these names the usage error.
constexpr Mode kModeOrder[] = {kReload, kLog, kDiff, kFind, kFix, kCheck};

// HOST:PORT, the port a number from 1 to 65535 ([HOST] for an IPv6 address).
std::optional<std::string> TakeReloadTarget(Options& o, const std::string& target) {
  // The last colon splits the text, because an IPv6 host holds colons itself: [::1]:27020 gives
  // the port 27020 and the host [::1], whose brackets are then removed.
  const std::size_t colon = target.rfind(':');
  const std::string port = colon == std::string::npos ? "" : target.substr(colon + 1);
  std::string host = colon == std::string::npos ? "" : target.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  // The order matters: std::stoul runs only on one to five digits, so it can neither throw nor
  // overflow. Port 0 and 65536 are refused, while 00080 is accepted as 80.
  if (host.empty() || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(port) == 0 || std::stoul(port) > 65535) {
    return "--reload takes HOST:PORT, the server's address and its RCONPort (1 to 65535): " + target;
  }
  o.reload_host = host;
  o.reload_port = static_cast<uint16_t>(std::stoul(port));
  return std::nullopt;
}

using Take = std::optional<std::string> (*)(Options&, const std::vector<std::string>& values);

// One row for each spelling of an option. `values` is how many arguments the parser consumes,
// while `value` is only text for messages and help, so the two must be kept in step. `selects`
// makes the option choose a mode, `modes` limits where it may appear, and `needs` gives a clearer
// error, built from `why`, when the selecting option is absent.
struct OptionRow {
  const char* name;
  const char* value;  // its value's words, "" for none
  std::size_t values;
  unsigned selects;  // the mode it asks for, 0 for none
  unsigned modes;    // the modes it may be given in
  unsigned needs;    // the mode it takes effect in, when it may be given only beside the option that asks for it
  const char* why;   // what it does there, for the usage error
  const char* help;  // none: not in --help's list
  Take take;
};

// Gives the lambdas in the table the return type std::optional<std::string>. Returning
// std::nullopt directly would deduce its own type, and the lambda would not convert to Take.
std::optional<std::string> None() { return std::nullopt; }

// clang-format off
const OptionRow kOptions[] = {
    {"--help", "", 0, 0, kAnyMode, 0, "", nullptr, [](Options& o, const auto&) { o.help = true; return None(); }},
    {"-h", "", 0, 0, kAnyMode, 0, "", nullptr, [](Options& o, const auto&) { o.help = true; return None(); }},
    {"--version", "", 0, 0, kAnyMode, 0, "", nullptr, [](Options& o, const auto&) { o.version = true; return None(); }},
    {"--server-dir", "DIR", 1, 0, kOnAFile, 0, "",
     "the server folder: DIR/ArkApi/Plugins/Qorvelle/config.json (default: the working directory); an install's "
     "root stands for its ShooterGame/Binaries/Win64",
     [](Options& o, const auto& v) { o.server_dir = v[0]; return None(); }},
    {"--config", "FILE", 1, 0, kOnAFile, 0, "", "that file instead, read as the plugin would read it there",
     [](Options& o, const auto& v) { o.config_file = v[0]; return None(); }},
    {"--json", "", 0, 0, kAnyMode, 0, "", "one JSON document with the same content, for scripts",
     [](Options& o, const auto&) { o.as_json = true; return None(); }},
    {"--strict", "", 0, 0, kOnAFile, 0, "",
     "a missing or unreadable file is an error (exit 2), and notes count as findings (exit 1)",
     [](Options& o, const auto&) { o.strict = true; return None(); }},
    {"--items", "FILE", 1, 0, kAnyMode, 0, "",
     "more known items, one path a line in any of the forms above (blank lines and # comments skipped); repeatable",
     [](Options& o, const auto& v) { o.item_files.push_back(v[0]); return None(); }},
    {"--no-items", "", 0, 0, kAnyMode, 0, "",
     "without the bundled catalogue of the game's item paths (items/asa-items.txt beside this program)",
     [](Options& o, const auto&) { o.bundled = false; return None(); }},
    {"--matches", "", 0, 0, kCheck, 0, "",
     "every entry with the number of known items it matches, most first; with --json, every matched item of each "
     "entry (without it, the count and the best three)",
     [](Options& o, const auto&) { o.show_matches = true; return None(); }},
    {"--report", "", 0, 0, kCheck, 0, "",
     "every known item with its verdict and what decided it, grouped: prevented, allowed, left to the game",
     [](Options& o, const auto&) { o.show_report = true; return None(); }},
    {"--diff", "OLD NEW", 2, kDiff, kDiff, 0, "",
     "load both files and list every known item whose verdict changes, with the deciding entry on each side; exit 0 "
     "when nothing changes, 1 when something does, 2 when either file would fail to load",
     [](Options& o, const auto& v) { o.diff = {v[0], v[1]}; return None(); }},
    {"--find", "TEXT", 1, kFind, kFind, 0, "",
     "the known items whose path TEXT matches as the plugin would match it as an entry (for writing entries)",
     [](Options& o, const auto& v) { o.find = v[0]; return None(); }},
    {"--fix", "", 0, kFix, kFix, 0, "",
     "print the file with every replacement the tool has checked put in place (the layout, order and other keys as "
     "they are; what changed on standard error)",
     [](Options& o, const auto&) { o.fix = true; return None(); }},
    {"--write", "", 0, 0, kFix, kFix, "it writes the fixed file in place of the checked one",
     "with --fix: write the fixed file in place of the checked one instead, in one step (a new file beside it, "
     "flushed, renamed over it), the previous text kept as FILE.bak; refused when the file changed since it was read",
     [](Options& o, const auto&) { o.write = true; return None(); }},
    {"--log", "FILE", 1, kLog, kLog, 0, "",
     "a live server's own log (repeatable; a folder: the host's ArkApi_*.log files in it, every part, oldest first; "
     "- for standard input): what the server loaded and decided (with Debug on, a line for every item), each "
     "decision held against what the checked file decides for that path now; exit 1 when they disagree",
     [](Options& o, const auto& v) { o.logs.push_back(v[0]); return None(); }},
    {"--log-items", "FILE", 1, 0, kLog, kLog, "it writes the item paths the log shows and the catalogue lacks",
     "with --log: write the item paths the log shows and the catalogue lacks, one a line, ready for --items",
     [](Options& o, const auto& v) { o.log_items = v[0]; return None(); }},
    {"--reload", "HOST:PORT", 1, kReload, kReload, 0, "",
     "check the file as a check does, then, only when it would load (with --strict, only when it has no findings), "
     "send Qorvelle.Reload to the server's RCON port and print its answer; exit 0 only when the server says it "
     "reloaded. The password (the server's ServerAdminPassword) comes from the environment variable "
     "QORVELLE_RCON_PASSWORD or a file named by --password-file, never from an argument",
     [](Options& o, const auto& v) { return TakeReloadTarget(o, v[0]); }},
    {"--password-file", "FILE", 1, 0, kReload, kReload, "it names the file that holds the RCON password",
     "with --reload: read the RCON password from FILE (its first line)",
     [](Options& o, const auto& v) { o.rcon_password_file = v[0]; return None(); }},
    {"--max-findings", "N", 1, 0, kCheck, 0, "",
     "show at most N findings in the text (default 100; JSON has them all)",
     [](Options& o, const auto& v) -> std::optional<std::string> {
       const std::string& n = v[0];
       // At most nine digits, so the largest value, 999999999, fits even a 32-bit unsigned long
       // and std::stoul cannot throw.
       if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos) {
         return "--max-findings takes a whole number: " + n;
       }
       o.max_findings = std::stoul(n);
       return None();
     }},
    {"-", "", 0, 0, kCheck, 0, "",
     "read PATHs from standard input, one a line (blank lines and # comments skipped), each judged as it is read",
     [](Options& o, const auto&) { o.paths_from_stdin = true; return None(); }},
};
// clang-format on

// Options that go with the same mode but not with each other. Alternatives (one or the other names the same thing)
// are written "A or B" in the lists of what a mode takes.
struct Conflict {
  // For alternatives, `a` has to be the option that comes first in kOptions, since Alternatives
  // compares the pair in that order only.
  std::string_view a;
  std::string_view b;
  bool alternatives;
  const char* message;
};
const Conflict kConflicts[] = {
    {"--server-dir", "--config", true, "give --server-dir or --config, not both"},
    {"--write", "--json", false, "--fix --write says what it wrote on standard error: it takes no --json"},
};

std::string Named(const OptionRow& row) {
  return *row.value == '\0' ? std::string(row.name) : std::string(row.name) + " " + row.value;
}

// No row selects kCheck, so a plain check falls through to the words at the end. A mode of 0 must
// not be passed: it would match the first row that selects nothing.
std::string ModeName(unsigned mode) {
  for (const OptionRow& row : kOptions) {
    if (row.selects == mode) {
      return Named(row);
    }
  }
  return "a check";
}

bool Alternatives(std::string_view a, std::string_view b) {
  for (const Conflict& conflict : kConflicts) {
    if (conflict.alternatives && conflict.a == a && conflict.b == b) {
      return true;
    }
  }
  return false;
}

// "--server-dir or --config, --json, ... and --max-findings": what the mode takes besides the option that asks for it.
std::string TakenBy(unsigned mode) {
  std::vector<std::string> names;
  const OptionRow* before = nullptr;
  for (const OptionRow& row : kOptions) {
    // Skips rows without help text, rows of other modes and the selecting option itself. For kFix
    // the result is "--server-dir or --config, --json, --strict, --items, --no-items and --write".
    if (row.help == nullptr || (row.modes & mode) == 0 || row.selects == mode) {
      continue;
    }
    // Only the row listed just before is compared, so two alternatives must stand next to each
    // other among the rows a mode takes to be joined by "or". names.back() exists here, because
    // `before` is set only after a name was added.
    if (before != nullptr && Alternatives(before->name, row.name)) {
      names.back() += std::string(" or ") + row.name;
    } else {
      names.emplace_back(row.name);
    }
    before = &row;
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first name gets no separator and the last gets " and "; with a single name the first
    // case wins, so no stray "and" appears.
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return list;
}

// The whole argument must equal the name, so --config=FILE is not recognised. The pointer refers
// to the static table and stays valid for the whole run.
const OptionRow* RowNamed(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) {
      return &row;
    }
  }
  return nullptr;
}

// Checks the combination once all arguments are read, so the order in which options were given
// does not affect which ones fit together. The first broken rule is the one reported.
std::optional<std::string> CheckTogether(const std::vector<const OptionRow*>& given, const Options& o) {
  unsigned asked = 0;
  for (const OptionRow* row : given) {
    asked |= row->selects;
  }
  unsigned mode = kCheck;
  // Settles on one mode when several were asked for: with --fix and --log the order picks kLog,
  // and the loop over `modes` below then rejects --fix in the words of --log. With none asked for,
  // kCheck stays.
  for (const Mode m : kModeOrder) {
    if ((asked & m) != 0) {
      mode = m;
      break;
    }
  }
  // Runs before the general mode test to give the more useful message: --write alone is told that
  // it goes with --fix, rather than being shown the list of what a check takes.
  for (const OptionRow* row : given) {
    if (row->needs != 0 && (asked & row->needs) == 0) {
      return Named(*row) + " goes with " + ModeName(row->needs) + ": " + row->why;
    }
  }
  for (const OptionRow* row : given) {
    if ((row->modes & mode) == 0) {
      return ModeName(mode) + " takes only " + TakenBy(mode) + " besides";
    }
  }
  // Paths have no row in the table, so the loop above cannot catch them; they are accepted only by
  // a plain check.
  if (!o.paths.empty() && mode != kCheck) {
    return ModeName(mode) + " takes only " + TakenBy(mode) + " besides";
  }
  for (const Conflict& conflict : kConflicts) {
    bool a = false;
    bool b = false;
    for (const OptionRow* row : given) {
      // conflict.a is a string_view, so this compares the characters and not the pointers. Giving
      // the same option twice sets only one of the two flags and is no conflict.
      a = a || row->name == conflict.a;
      b = b || row->name == conflict.b;
    }
    if (a && b) {
      return std::string(conflict.message);
    }
  }
  return std::nullopt;
}

}  // namespace

// Starts at 1 because args[0] is the program's name. Values are stored in `o` as they are met, so
// after an error it may be partly filled.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& o) {
  std::vector<const OptionRow*> given;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (const OptionRow* row = RowNamed(arg)) {
      // With the arguments {program, --config}, i is 1 and 1 + 1 reaches the size 2, so the value
      // is missing. An option without values cannot fail this test.
      if (i + row->values >= args.size()) {
        return "unknown option or missing value: " + arg;
      }
      // The following arguments are taken as values whatever they look like, which is what lets
      // "--log -" mean standard input.
      const std::vector<std::string> values(args.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                            args.begin() + static_cast<std::ptrdiff_t>(i + 1 + row->values));
      // Moves to the last value; the loop's own increment then steps to the next argument.
      i += row->values;
      if (std::optional<std::string> error = row->take(o, values)) {
        return error;
      }
      // Help or version ends the parsing at once: later arguments are not looked at and the
      // combination is not checked. An error in an earlier argument is still reported first.
      if (o.help || o.version) {
        return std::nullopt;
      }
      given.push_back(row);
    } else if (arg.size() > 1 && arg[0] == '-') {  // no item path begins so: -v is an option mistyped
      // A lone "-" does not get here, since it has a row of its own in the table.
      return "unknown option or missing value: " + arg;
    } else {
      bool valid = true;
      hostkit::FromUtf8(arg, &valid);
      if (!valid) {  // before it is made a path, which Windows cannot make of bytes that are not UTF-8
        return "PATH is not valid UTF-8: " + Quoted(arg);
      }
      std::error_code ignored;
      // The error_code overload does not throw: when the path cannot be examined it returns false
      // and the text is kept as an item path. A folder is not a regular file and passes too.
      if (std::filesystem::is_regular_file(PathFromUtf8(arg), ignored)) {
        std::string message = "PATH " + arg;
        message += " names a file: did you mean --config " + arg + "?";
        return message;
      }
      o.paths.push_back(arg);
    }
  }
  return CheckTogether(given, o);
}

// Formats the rows that have help text, in table order, with the option on the left and its
// description wrapped between columns 24 and 78.
std::string OptionsHelp() {
  constexpr std::size_t kColumn = 24;
  constexpr std::size_t kWidth = 78;
  std::string out;
  for (const OptionRow& row : kOptions) {
    if (row.help == nullptr) {
      continue;
    }
    std::string line = "  " + Named(row);
    // Pads the name to the description's column, or adds two spaces when it is too long. The test
    // also keeps the unsigned subtraction from wrapping. "  --json" is 8 characters and gets 16
    // spaces; "  --password-file FILE" is 22 and gets exactly 2.
    line.append(line.size() + 2 > kColumn ? 2 : kColumn - line.size(), ' ');
    const std::string_view help = row.help;
    std::size_t at = 0;
    bool first = true;
    while (at < help.size()) {
      const std::size_t space = help.find(' ', at);
      const std::size_t end = space == std::string_view::npos ? help.size() : space;
      const std::string_view word = help.substr(at, end - at);
      // The 1 stands for the space before the word. The first word on a line is placed without
      // this test, so a word too long for the column overruns it instead of causing endless empty
      // lines.
      if (!first && line.size() + 1 + word.size() > kWidth) {
        out += line + "\n";
        line.assign(kColumn, ' ');
        // The new line is already indented, so its first word must not get another space in front.
        first = true;
      }
      if (!first) {
        line += ' ';
      }
      line += word;
      first = false;
      // Steps over the space. After the last word this is one past the end, which stops the loop,
      // and the unfinished line is written below.
      at = end + 1;
    }
    out += line + "\n";
  }
  return out;
}
