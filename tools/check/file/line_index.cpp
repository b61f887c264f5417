/*
 * Records where each line starts in one pass, then answers lookups from that sorted list; it only
 * views the caller's string, which must outlive the index.
 */
#include "file/line_index.h"

#include <algorithm>

LineIndex::LineIndex(const std::string& bytes) : bytes_(bytes), starts_{0} {
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    starts_.push_back(at + 1);
  }
}

std::size_t LineIndex::LineOf(std::size_t offset) const {
  // A binary search: findings may be many in a big file.
  return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
}

std::string_view LineIndex::TextOf(std::size_t line) const {
  const std::size_t begin = StartOf(line);
  // The last line has no next start to end at, so it runs to the end of the bytes.
  std::string_view text = bytes_.substr(begin, line < starts_.size() ? starts_[line] - 1 - begin : std::string::npos);
  if (!text.empty() && text.back() == '\r') {
    text.remove_suffix(1);
  }
  return text;
}
