// The candidate scan visits exactly the positions a unit-by-unit scan would, in order, at every width the processor
// has; the count of units before a zero is the plain count.
#include "grinding/candidate_scan.h"
#include "grinding/grind_rules.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/platform/cpu_features.h"

namespace {

using candidate_scan::Width;

// The widths this processor can run.
std::vector<Width> Widths() {
  std::vector<Width> widths = {Width::kBaseline};
  if (CpuHasAvx2()) {
    widths.push_back(Width::kAvx2);
  }
  return widths;
}

std::vector<int32_t> PlainCandidates(const std::u16string& text, int32_t last, char16_t first) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i <= last; ++i) {
    if (FoldAsciiLetter(text[static_cast<std::size_t>(i)]) == first) {
      out.push_back(i);
    }
  }
  return out;
}

TEST(CandidateScanTest, VisitsThePlainCandidatesInOrderAndStopsWhereAVisitSaysSo) {
  // Units that fold, units one bit (0x20) away from a letter or from each other ('@' and '`', '[' and '{'), and
  // units whose low byte is a letter's.
  const std::u16string units = u"aApPzZ@`[{/_\u0150\u0170\u0041\u0061\u00E9";
  struct Shape {
    const char* name;
    int rounds;
    std::size_t longest;
  };
  // Lengths across every round, window and segment the scan works in, up to long paths.
  const Shape shapes[] = {{"short", 4000, 40}, {"long", 1500, 1200}};
  std::mt19937 random(1219);
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  for (const Width width : Widths()) {
    for (const Shape& shape : shapes) {
      for (int round = 0; round < shape.rounds; ++round) {
        std::u16string text(1 + pick(shape.longest), u'x');
        // Sparse candidates some rounds, crowded ones others.
        const std::size_t spread = 1 + pick(8);
        for (char16_t& unit : text) {
          if (pick(spread) == 0) {
            unit = units[pick(units.size())];
          }
        }
        const auto last = static_cast<int32_t>(pick(text.size()));
        const char16_t first = FoldAsciiLetter(units[pick(units.size())]);
        const std::vector<int32_t> plain = PlainCandidates(text, last, first);
        // Stop at a random visit, or never.
        const std::size_t stop = plain.empty() || pick(3) == 0 ? plain.size() : pick(plain.size());
        SCOPED_TRACE(std::string(shape.name) + " round " + std::to_string(round) + " width " +
                     std::to_string(static_cast<int>(width)));
        std::vector<int32_t> visited;
        const bool found = candidate_scan::ForEachCandidate(text.data(), last, first, width, [&](int32_t i) {
          visited.push_back(i);
          return visited.size() == stop + 1;
        });
        const std::vector<int32_t> expected(
            plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(std::min(stop + 1, plain.size())));
        ASSERT_EQ(visited, expected);
        ASSERT_EQ(found, stop < plain.size());
      }
    }
  }
}

TEST(CandidateScanTest, NeverVisitsPastTheLastPosition) {
  // Candidates right after `last`, where a window or a round that ran on too far would find them.
  for (const Width width : Widths()) {
    for (int32_t last = 0; last < 200; ++last) {
      std::u16string text(static_cast<std::size_t>(last) + 1, u'q');
      text.append(64, u'A');
      std::vector<int32_t> visited;
      candidate_scan::ForEachCandidate(text.data(), last, u'A', width, [&](int32_t i) {
        visited.push_back(i);
        return false;
      });
      ASSERT_TRUE(visited.empty()) << "last " << last << " width " << static_cast<int>(width);
    }
  }
}

TEST(CandidateScanTest, UnitsBeforeZeroCountsToTheFirstZeroOrTheWhole) {
  struct Case {
    int32_t length;
    int32_t zero_at;  // -1: none
  };
  std::vector<Case> cases;
  for (int32_t length = 0; length <= 40; ++length) {
    cases.push_back({length, -1});
    for (int32_t at = 0; at < length; ++at) {
      cases.push_back({length, at});
    }
  }
  for (const Case& c : cases) {
    std::u16string text(static_cast<std::size_t>(c.length), u'a');
    if (c.zero_at >= 0) {
      text[static_cast<std::size_t>(c.zero_at)] = 0;
      // A second zero later must not count.
      if (c.zero_at + 3 < c.length) {
        text[static_cast<std::size_t>(c.zero_at) + 3] = 0;
      }
    }
    text.append(8, u'\0');  // past the length: never read as the text's
    EXPECT_EQ(candidate_scan::UnitsBeforeZero(text.data(), c.length), c.zero_at >= 0 ? c.zero_at : c.length)
        << "length " << c.length << " zero at " << c.zero_at;
  }
}

}  // namespace
