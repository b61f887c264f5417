// Where each line of a file starts, counted once: the line of an offset and the text of a line, for every place the
// tool names in a file (findings, a parse error).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class LineIndex {
 public:
  explicit LineIndex(const std::string& bytes);
  // The line, from 1, that holds `offset` (each "\n" ends a line; an offset past the end is on the last line).
  std::size_t LineOf(std::size_t offset) const;
  // The offset where line `line` (from 1) starts.
  std::size_t StartOf(std::size_t line) const { return starts_[line - 1]; }
  // Line `line`'s text, without its "\n" or "\r\n".
  std::string_view TextOf(std::size_t line) const;

 private:
  std::string_view bytes_;
  std::vector<std::size_t> starts_;
};
