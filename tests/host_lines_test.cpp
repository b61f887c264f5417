// The host's lines read back as what wrote them, whatever a plugin's name and description hold.
#include "host_lines.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using Kind = hostkit::HostEvent::Kind;

TEST(HostLinesTest, EachLineReadsBackAsItsEventAndPlugin) {
  struct Case {
    const char* name;
    std::string message;
    std::optional<Kind> kind;  // none: no host line
    std::string plugin;
  };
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
    ASSERT_EQ(read.has_value(), c.kind.has_value()) << c.message;
    if (read) {
      EXPECT_EQ(read->kind, *c.kind);
      EXPECT_EQ(read->name, c.plugin);
    }
  }
}

}  // namespace
