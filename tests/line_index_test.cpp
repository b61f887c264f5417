// The line of every offset and the text of every line, as an administrator's editor counts them.
#include "file/line_index.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LineIndexTest, EveryOffsetsLineAndEveryLinesText) {
  struct Case {
    std::string bytes;
    std::vector<std::size_t> lines;  // of each offset, and of the offset just past the end
    std::vector<std::string> texts;  // of each line
  };
  const Case cases[] = {
      {"", {1}, {""}},
      {"ab", {1, 1, 1}, {"ab"}},
      {"a\nb", {1, 1, 2, 2}, {"a", "b"}},
      {"a\r\n\nb\n", {1, 1, 1, 2, 3, 3, 4}, {"a", "", "b", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const LineIndex index(c.bytes);
    for (std::size_t offset = 0; offset <= c.bytes.size(); ++offset) {
      EXPECT_EQ(index.LineOf(offset), c.lines[offset]) << offset;
    }
    for (std::size_t line = 1; line <= c.texts.size(); ++line) {
      EXPECT_EQ(index.TextOf(line), c.texts[line - 1]) << line;
      EXPECT_EQ(index.LineOf(index.StartOf(line)), line);
    }
  }
}

}  // namespace
