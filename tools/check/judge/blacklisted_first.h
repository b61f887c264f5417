// Which Whitelist and IgnoreList entries hold a Blacklist entry inside them: every item such an entry matches, the
// Blacklist decides first. One fact of the lists, which the entry findings and the catalogue's findings both read.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "grinding/grind_rules.h"

// The entry as the host widens it: one code unit a byte, up to its first NUL.
std::u16string WidenedEntry(const std::string& entry);

class BlacklistedFirst {
 public:
  // Each entry widened as the plugin widens entries, every hit confirmed by the plugin's matcher.
  explicit BlacklistedFirst(const GrindSettings& lists);

  // The first Blacklist entry (its place in the Blacklist) inside the k-th entry of `list`; none when there is none.
  std::optional<std::size_t> Of(GrindList list, std::size_t k) const;

 private:
  std::map<std::pair<GrindList, std::size_t>, std::size_t> inside_;
};
