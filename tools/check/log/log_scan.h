// A block of a host log's whole lines, read in parts on threads of their own. Most lines need no state: another
// logger's line is passed over, the plugin's item line only counted. What the reader must see in order (a load, the
// detour's state, the host's start line, an odd line) is kept as an event, and the item lines between two events
// are counted a path and rule at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grinding/grind_rules.h"
#include "log/text_index.h"

// A path's item lines by one rule between two events: the first line's time, and how many there were.
struct ItemCount {
  std::string_view path;
  GrindRule rule;
  std::string_view stamp;
  std::size_t count = 0;
  uint64_t hash = 0;  // TextIndex::Hash(path, rule)
};

struct LogPart {
  struct Event {
    std::size_t line;       // counted from 1 within the part
    std::string_view text;  // without its "\n"
  };
  std::vector<Event> events;
  // runs[k] comes before events[k], runs.back() after the last event; each in the order its paths first came.
  std::vector<std::vector<ItemCount>> runs;
  std::size_t lines = 0;         // the part's lines, its events among them
  std::size_t plugin_lines = 0;  // the plugin's lines, not counting events
};

// Blocks scanned one after another. A block without events is counted on the threads as well, into a tally kept
// across blocks, so that a long stretch with no load in it costs the reader one count a path, not one a part.
class LogScanner {
 public:
  LogScanner(unsigned threads, std::size_t least_part) : threads_(threads == 0 ? 1 : threads), least_(least_part) {}

  struct Block {
    std::vector<LogPart> parts;  // empty when the block had no event: its items are in the tally
    std::size_t lines = 0;
    std::size_t plugin_lines = 0;
  };
  // `text`: whole lines, each ending in "\n"; the parts' views point into it.
  Block Scan(std::string_view text);

  struct Tallied {
    std::string path;
    GrindRule rule;
    std::string stamp;
    std::size_t count = 0;
  };
  // The tally's paths, in the order they first came, and the tally emptied: before the reader sees an event.
  std::vector<Tallied> Take();

 private:
  struct Entry {
    Tallied item;
    uint64_t block;  // where it first came: block, part, place in the part's run
    uint64_t place;
  };
  struct Tally {
    TextIndex index;
    std::vector<Entry> entries;
  };
  unsigned threads_;
  std::size_t least_;
  uint64_t blocks_ = 0;
  std::vector<Tally> tallies_;  // one a part's place in a block
};
