// The host's lines read back as what wrote them, whatever a plugin's name and description hold.
#include "host_lines.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>

namespace {

using Kind = hostkit::HostEvent::Kind;

// Each writer's line goes straight into ReadHostLine, so writer and reader are held to one another
// rather than to a copied text. The last three cases look like load lines but lack a part, and
// must yield no event at all.
TEST(HostLinesTest, EachLineReadsBackAsItsEventAndPlugin) {
  struct Case {
    const char* name;
    std::string message;
    std::optional<Kind> kind;  // none: no host line
    // Compared only when kind is set; for the lines that are no host line it is never read.
    std::string plugin;
  };
  // The hard cases put the line's own separators inside the name or the description. In "My Vault
  // (x)" the " V" starts a word, not a version; in "by X V2 (beta) (test)" a whole version and
  // bracket follow the real one, so taking the last match would give a wrong name.
  const Case cases[] = {
      {"a start", hostkit::LoadedPluginLine("Qorvelle", "1", "No description"), Kind::Started, "Qorvelle"},
      {"a name with blanks", hostkit::LoadedPluginLine("Grind Rules", "1.5", "x"), Kind::Started, "Grind Rules"},
      {"a name with a word in V", hostkit::LoadedPluginLine("My Vault (x)", "2", "y"), Kind::Started, "My Vault (x)"},
      {"a description with \" (\" and \" V\"", hostkit::LoadedPluginLine("Qorvelle", "1", "by X V2 (beta) (test)"),
       Kind::Started, "Qorvelle"},
      {"an empty description", hostkit::LoadedPluginLine("Qorvelle", "0.5", ""), Kind::Started, "Qorvelle"},
      {"a negative version", hostkit::LoadedPluginLine("Qorvelle", "-1", "d"), Kind::Started, "Qorvelle"},
      {"an update", hostkit::ReloadedPluginLine("Qorvelle"), Kind::Updated, "Qorvelle"},
      {"plugins.load", hostkit::CommandLoadedLine("Qorvelle"), Kind::CommandLoaded, "Qorvelle"},
      {"plugins.unload", hostkit::CommandUnloadedLine("Qorvelle"), Kind::CommandUnloaded, "Qorvelle"},
      {"no version", "Loaded plugin Qorvelle (d)", std::nullopt, ""},
      {"no description", "Loaded plugin Qorvelle V1", std::nullopt, ""},
      {"another line", "Loaded plugins folder", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<hostkit::HostEvent> read = hostkit::ReadHostLine(c.message);
    // ASSERT, because *c.kind below may only be read when both sides hold a value.
    ASSERT_EQ(read.has_value(), c.kind.has_value()) << c.message;
    if (read) {
      EXPECT_EQ(read->kind, *c.kind);
      EXPECT_EQ(read->name, c.plugin);
    }
  }
}

// A line spdlog writes in the host's pattern reads back as its logger and message, whatever brackets they hold; the
// logger runs to the first "][", the level to the first "] " after it.
TEST(HostLinesTest, TheHostsPatternReadsBackAsWritten) {
  struct Case {
    std::string logger;
    std::string message;
  };
  const Case cases[] = {
      {hostkit::kHostLogger, "Loaded all plugins"},
      {"Qorvelle", "Item Blueprint'/Game/A.A' is in the blacklist. Preventing grinding."},
      {"Qorvelle", "[x] ] y ]["},
      {"Qorvelle", ""},
  };
  // The empty last argument is the line ending: spdlog's default would add a newline, which would
  // read back as part of the message.
  spdlog::pattern_formatter formatter(hostkit::kHostPattern, spdlog::pattern_time_type::local, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Fresh for each case, since format appends to the buffer.
    spdlog::memory_buf_t written;
    formatter.format(spdlog::details::log_msg(c.logger, spdlog::level::info, c.message), written);
    const std::optional<hostkit::PatternLine> read = hostkit::ReadPatternLine({written.data(), written.size()});
    ASSERT_TRUE(read) << std::string(written.data(), written.size());
    EXPECT_EQ(read->logger, c.logger);
    EXPECT_EQ(read->message, c.message);
    // log_msg takes the current time, so only the stamp's length is fixed: "12/19/26 08:00" is 8 +
    // 1 + 5 = 14 characters.
    EXPECT_EQ(read->stamp.size(), 14U);
  }
  // The first "][" comes after "C", so the logger keeps its brackets. From there the first "] "
  // comes after "info]x", which is the level, and "y] z" remains.
  const std::optional<hostkit::PatternLine> brackets = hostkit::ReadPatternLine("12/19/26 08:00 [A]B] C][info]x] y] z");
  ASSERT_TRUE(brackets);
  EXPECT_EQ(brackets->logger, "A]B] C");
  EXPECT_EQ(brackets->message, "y] z");
  // In turn: no "] " after the level, no "][" between logger and level, an hour of one digit that
  // leaves the stamp a character short, and no stamp or brackets.
  for (const char* odd :
       {"12/19/26 08:00 [A][info]", "12/19/26 08:00 [A] [info] x", "12/19/26 8:00 [A][info] x", "Loaded all plugins"}) {
    EXPECT_FALSE(hostkit::ReadPatternLine(odd)) << odd;
  }
}

}  // namespace
