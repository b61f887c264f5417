// qorvelle-check's options as one table reads them: what each run may be given, and the usage error when not.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "one_core.h"
#include "options/options.h"
#include "program.h"

namespace {

// Gives the usage error as text, or an empty string when ParseOptions returns none, which is how a
// row of the table says "accepted". The program's name goes in front because ParseOptions is given
// the whole argument list. The list is taken by value, so the insert leaves the caller's row as it
// was, and each call fills a fresh Options.
std::string Usage(std::vector<std::string> args) {
  args.insert(args.begin(), "qorvelle-check");
  Options options;
  return ParseOptions(args, options).value_or("");
}

TEST(OptionsTest, EachModeTakesItsOwnOptionsAndNamesThemWhenGivenOthers) {
  // The refusals are compared whole, so a mode that gains or loses an option needs its text
  // changed here too.
  const std::string fix_takes =
      "--fix takes only --server-dir or --config, --json, --strict, --items, --no-items and --write besides";
  const std::string log_takes =
      "--log FILE takes only --server-dir or --config, --json, --strict, --items, --no-items and --log-items besides";
  const std::string diff_takes = "--diff OLD NEW takes only --json, --items and --no-items besides";
  const std::string find_takes = "--find TEXT takes only --json, --items and --no-items besides";
  struct Case {
    std::vector<std::string> args;
    std::string usage;  // empty: accepted
  };
  // Some rows fix which refusal wins. With --diff, a lone --write gets the --write message, not
  // diff_takes; once --fix stands beside it that pair is complete, and diff_takes is what remains
  // to say. Reading goes left to right: --help before an unknown option is accepted, after it the
  // unknown option is refused. A number of ten digits is refused with the same words as one that
  // is no number.
  const Case cases[] = {
      {{}, ""},
      {{"--config", "c.json", "--report", "--matches", "--strict", "/Game/X", "-", "--max-findings", "3"}, ""},
      {{"--fix", "--write", "--config", "c.json", "--items", "i.txt", "--strict"}, ""},
      {{"--log", "a.log", "--log", "b.log", "--log-items", "new.txt", "--server-dir", "s", "--json"}, ""},
      {{"--diff", "a.json", "b.json", "--json", "--no-items"}, ""},
      {{"--find", "Stone", "--items", "i.txt"}, ""},
      {{"--help", "--frobnicate"}, ""},  // --help ends the reading
      {{"--fix", "--matches"}, fix_takes},
      {{"--fix", "/Game/X"}, fix_takes},
      {{"--fix", "-"}, fix_takes},
      {{"--log", "a.log", "--fix"}, log_takes},
      {{"--log", "a.log", "--find", "Stone"}, log_takes},  // several modes: the first of log, diff, find, fix
      {{"--diff", "a.json", "b.json", "--config", "c.json"}, diff_takes},
      {{"--diff", "a.json", "b.json", "--fix", "--write"}, diff_takes},
      {{"--fix", "--find", "Stone"}, find_takes},
      {{"--find", "Stone", "--strict"}, find_takes},
      // Only the check's text is cut at N findings: a mode that prints them all refuses it.
      {{"--find", "Stone", "--max-findings", "0"}, find_takes},
      {{"--diff", "a.json", "b.json", "--max-findings", "1"}, diff_takes},
      {{"--log", "a.log", "--max-findings", "1"}, log_takes},
      {{"--fix", "--max-findings", "1"}, fix_takes},
      {{"--write"}, "--write goes with --fix: it writes the fixed file in place of the checked one"},
      {{"--diff", "a.json", "b.json", "--write"},
       "--write goes with --fix: it writes the fixed file in place of the checked one"},
      {{"--fix", "--log-items", "new.txt"},
       "--log-items FILE goes with --log FILE: it writes the item paths the log shows and the catalogue lacks"},
      {{"--server-dir", "s", "--config", "c.json"}, "give --server-dir or --config, not both"},
      {{"--fix", "--write", "--json"}, "--fix --write says what it wrote on standard error: it takes no --json"},
      {{"--max-findings", "ten"}, "--max-findings takes a whole number: ten"},
      {{"--max-findings", "1234567890"}, "--max-findings takes a whole number: 1234567890"},
      {{"--config"}, "unknown option or missing value: --config"},
      {{"--diff", "a.json"}, "unknown option or missing value: --diff"},
      {{"--frobnicate", "--help"}, "unknown option or missing value: --frobnicate"},
      {{"-v"}, "unknown option or missing value: -v"},  // a short option mistyped, not an item path
      {{"-c", "config.json"}, "unknown option or missing value: -c"},
      {{"/Game/\xC0\xAF"}, "PATH is not valid UTF-8: \"/Game/\uFFFD\uFFFD\""},  // each bad byte shown as U+FFFD
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) {
      shown += " " + arg;
    }
    SCOPED_TRACE("qorvelle-check" + shown);
    EXPECT_EQ(Usage(c.args), c.usage);
  }
}

TEST(OptionsTest, ValuesLandWhereTheRunReadsThem) {
  Options o;
  // ParseOptions returns an error or nothing, so false here means accepted. The two values of
  // --diff keep their order, a repeated --items adds to the list, and --no-items turns off only
  // the bundled items, not the files named.
  ASSERT_FALSE(ParseOptions(
      {"qorvelle-check", "--diff", "old.json", "new.json", "--items", "a.txt", "--items", "b.txt", "--no-items"}, o));
  EXPECT_EQ(o.diff, (std::vector<std::string>{"old.json", "new.json"}));
  EXPECT_EQ(o.item_files, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_FALSE(o.bundled);
  // A second Options and a second call, since --diff refuses --max-findings.
  Options checked;
  ASSERT_FALSE(ParseOptions({"qorvelle-check", "--config", "c.json", "--max-findings", "7"}, checked));
  EXPECT_EQ(checked.max_findings, 7U);
}

TEST(OptionsTest, HelpListsEveryOptionInTwoColumnsWithinTheWidth) {
  const std::string help = OptionsHelp();
  std::size_t at = 0;
  std::vector<std::string> names;
  while (at < help.size()) {
    // Counts on a line end after the last line too: `at` then comes to help.size() and the loop
    // stops.
    const std::size_t end = help.find('\n', at);
    const std::string line = help.substr(at, end - at);
    at = end + 1;
    EXPECT_LE(line.size(), 78U) << line;
    // Stops the test rather than going on, because the checks below read line[23] and line[24].
    ASSERT_GT(line.size(), 24U) << line;
    EXPECT_EQ(line[23], ' ') << line;
    EXPECT_NE(line[24], ' ') << line;
    // Text at column 2 starts an option; a blank there continues the description of the one above.
    // For "  --json" followed by spaces, the next space is at 8, so 6 characters from column 2 are
    // the name.
    if (line[2] != ' ') {
      names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  // Order counts as well as presence: a new option goes in at its place in the help.
  EXPECT_EQ(names, (std::vector<std::string>{"--server-dir", "--config", "--json", "--strict", "--items", "--no-items",
                                             "--matches", "--report", "--diff", "--find", "--fix", "--write", "--log",
                                             "--log-items", "--reload", "--password-file", "--max-findings", "-"}));
}

}  // namespace

// A long pass runs as many threads as the cores this process may run on: under `taskset -c N`, as a busy server
// may run it, one.
TEST(WorkerThreadsTest, AsManyAsTheCoresThisProcessMayRunOn) {
  EXPECT_GE(WorkerThreads(), 1U);
  // The cores are counted again while `one` is alive, so an answer kept from the call above would
  // fail on a machine with several.
  const OneCore one;
  ASSERT_TRUE(one.held());
  EXPECT_EQ(WorkerThreads(), 1U);
}
