// The matcher calls the host exactly as the plain rule does: the same FString, the same Strnicmp calls in the same
// order, the same release, whatever finds its candidates.
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grinding/grind_rules.h"
#include "plugin_fixture.h"

namespace {

char16_t Fold(char16_t unit) { return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit; }

// The rule step by step, one start position after another.
bool PlainMatch(const std::string& entry, const FString& path) {
  const FString wide(entry.c_str());
  int32_t n = 0;
  while (n < wide.Length() && wide.data[n] != 0) {
    ++n;
  }
  if (n == 0) {
    return true;
  }
  const int32_t h = path.Length();
  if (h < n) {
    return false;
  }
  for (int32_t i = 0; i <= h - n; ++i) {
    if (Fold(path.data[i]) == Fold(wide.data[0]) &&
        (n == 1 ||
         FGenericPlatformStricmp::Strnicmp(path.data + i + 1, wide.data + 1, static_cast<uint64_t>(n - 1)) == 0)) {
      return true;
    }
  }
  return false;
}

// The calls since `first`, block numbers left out: the two runs allocate different blocks.
std::vector<std::string> CallsFrom(std::size_t first) {
  const std::regex block("#[0-9]+");
  std::vector<std::string> calls;
  const std::vector<std::string> all = standin::Calls();
  for (std::size_t i = first; i < all.size(); ++i) {
    calls.push_back(std::regex_replace(all[i], block, "#"));
  }
  return calls;
}

using MatcherCallsTest = PluginTest;

TEST_F(MatcherCallsTest, SameHostCallsAsThePlainRuleOnRandomPairs) {
  // Short texts of every kind of unit; then long ones, past every block and segment the scan works in, with
  // entries whose first unit is common in them, so that candidates are many.
  struct Shape {
    const char* name;
    int rounds;
    std::size_t longest_text;
    std::size_t longest_piece;
    std::u16string units;
  };
  const Shape shapes[] = {
      {"short", 2000, 40, 6, u"aAbBzZ@[`{/_\u00E9\u00C9\u0100\U0001F600"},
      {"long", 300, 1200, 24, u"aAaAbBzZ_/\u00E9"},
  };
  std::mt19937 random(1218);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::string bytes = "aAbBzZ@[`{/_\xC3\xA9";
  for (const Shape& shape : shapes) {
    for (int round = 0; round < shape.rounds; ++round) {
      std::u16string text;
      for (std::size_t n = pick(shape.longest_text + 1); n > 0; --n) {
        text.push_back(pick(50) == 0 ? u'\0' : shape.units[pick(shape.units.size())]);
      }
      std::string entry;
      for (std::size_t n = pick(4) == 0 ? pick(2) : pick(6); n > 0; --n) {
        entry.push_back(pick(30) == 0 ? '\0' : bytes[pick(bytes.size())]);
      }
      // A piece of the text now and then, so that matches are common.
      if (pick(3) == 0 && !text.empty()) {
        entry.clear();
        const std::size_t length = 1 + pick(shape.longest_piece);
        for (std::size_t k = pick(text.size()); k < text.size() && entry.size() < length; ++k) {
          entry.push_back(text[k] < 0x80 ? static_cast<char>(text[k]) : 'x');
        }
      }
      SCOPED_TRACE(std::string(shape.name) + " round " + std::to_string(round));
      const FString path = standin::HostString(text);
      const std::size_t start = standin::Calls().size();
      const bool plain = PlainMatch(entry, path);
      const std::vector<std::string> plain_calls = CallsFrom(start);
      const std::size_t middle = standin::Calls().size();
      const bool matched = EntryMatchesPath(entry, path);
      ASSERT_EQ(matched, plain);
      ASSERT_EQ(CallsFrom(middle), plain_calls);
      standin::ClearCalls();
    }
  }
}

}  // namespace
