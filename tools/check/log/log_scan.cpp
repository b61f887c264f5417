/*
 * Cuts a block of log text at line ends, reads the pieces on threads, then either hands the parts
 * back or folds their counts into one tally for each part's place. A block with an event goes back
 * with its parts, so that events and item counts can be followed in line order. A block without
 * one returns only line totals, and its paths wait in the tallies until Take merges them. Blocks
 * have to be scanned in log order, because their numbers decide which time counts as a path's
 * first.
 */
#include "log/log_scan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

#include "host/platform/same_text.h"
#include "log/log_line.h"
#include "on_threads.h"

namespace {

void ScanPart(std::string_view text, LogPart& part) {
  std::vector<ItemCount> run;
  TextIndex counted;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto* newline = static_cast<const char*>(std::memchr(text.data() + at, '\n', text.size() - at));
    const std::size_t end = newline == nullptr ? text.size() : static_cast<std::size_t>(newline - text.data());
    const std::string_view raw = text.substr(at, end - at);
    at = end + 1;
    ++part.lines;
    const LogLineRead read = ReadLogLine(raw);
    if (read.InOrder()) {
      part.events.push_back({part.lines, raw});
      // Pushed even when empty, so that runs[k] stays the run before events[k]: a part with 2
      // events ends with 3 runs.
      part.runs.push_back(std::move(run));
      run.clear();
      // The index holds places in the run just handed over, so it starts afresh with the next one.
      counted = TextIndex();
      continue;
    }
    part.plugin_lines += read.kind == LogLineRead::Kind::Item || read.kind == LogLineRead::Kind::Plugin ? 1 : 0;
    if (!read.item) {
      continue;
    }
    const DebugLineRead* item = &*read.item;
    const std::string_view stamp = read.parts.stamp;
    // A path and its rule: under one load the plugin gives a path one rule, but another server's lines in the same
    // log may give it another.
    const uint64_t hash = TextIndex::Hash(item->path, static_cast<std::size_t>(item->rule));
    std::optional<std::size_t> seen = counted.Find(
        hash, [&](std::size_t i) { return run[i].rule == item->rule && SameText(run[i].path, item->path); });
    if (!seen) {
      seen = run.size();
      counted.Insert(hash, *seen);
      run.push_back({item->path, item->rule, stamp, 0, hash});
    }
    ++run[*seen].count;
  }
  part.runs.push_back(std::move(run));
}

// At most `wanted` pieces of whole lines, none shorter than `least` bytes but the last.
std::vector<std::string_view> Pieces(std::string_view text, unsigned threads, std::size_t least) {
  // With 4 threads, a least of 1 MiB and 2.5 MiB of text this is min(4, 2) = 2; the inner max
  // keeps a least of 0 from dividing by zero.
  const std::size_t wanted =
      std::max<std::size_t>(1, std::min<std::size_t>(threads, text.size() / std::max<std::size_t>(least, 1)));
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t i = 1; i < wanted && from < text.size(); ++i) {
    // A long line can carry `from` past the next cut, so the search never starts before `from`.
    const std::size_t newline = text.find('\n', std::max(from, text.size() / wanted * i));
    const std::size_t to = newline == std::string_view::npos ? text.size() : newline + 1;
    pieces.push_back(text.substr(from, to - from));
    from = to;
  }
  // Empty text still gives one empty piece, so there is a part to scan.
  if (from < text.size() || pieces.empty()) {
    pieces.push_back(text.substr(from));
  }
  return pieces;
}

}  // namespace

LogScanner::Block LogScanner::Scan(std::string_view text) {
  const std::vector<std::string_view> pieces = Pieces(text, threads_, least_);
  std::vector<LogPart> parts(pieces.size());
  OnThreads(pieces.size(), [&](std::size_t i) { ScanPart(pieces[i], parts[i]); });
  Block block;
  bool events = false;
  for (const LogPart& part : parts) {
    block.lines += part.lines;
    block.plugin_lines += part.plugin_lines;
    events = events || !part.events.empty();
  }
  const uint64_t number = blocks_++;
  if (events) {
    block.parts = std::move(parts);
    return block;
  }
  // Grown before the threads start, as each then touches only its own tally and needs no lock.
  if (tallies_.size() < parts.size()) {
    tallies_.resize(parts.size());
  }
  OnThreads(parts.size(), [&](std::size_t i) {
    Tally& tally = tallies_[i];
    // Without events the part has exactly one run.
    const std::vector<ItemCount>& run = parts[i].runs.back();
    for (std::size_t at = 0; at < run.size(); ++at) {
      const ItemCount& item = run[at];
      std::optional<std::size_t> seen = tally.index.Find(item.hash, [&](std::size_t e) {
        return tally.entries[e].item.rule == item.rule && tally.entries[e].item.path == item.path;
      });
      if (!seen) {
        seen = tally.entries.size();
        tally.index.Insert(item.hash, *seen);
        // The strings are copied because the run's views point into the block's text. Part 2,
        // place 5 becomes (2 << 32) | 5, which sorts after every place of part 1.
        tally.entries.push_back(
            {{std::string(item.path), item.rule, std::string(item.stamp), 0}, number, (uint64_t{i} << 32) | at});
      }
      tally.entries[*seen].item.count += item.count;
    }
  });
  return block;
}

std::vector<LogScanner::Tallied> LogScanner::Take() {
  std::vector<Entry*> all;
  for (Tally& tally : tallies_) {
    for (Entry& entry : tally.entries) {
      all.push_back(&entry);
    }
  }
  std::sort(all.begin(), all.end(),
            [](const Entry* a, const Entry* b) { return std::tie(a->block, a->place) < std::tie(b->block, b->place); });
  std::vector<Tallied> taken;
  TextIndex index;
  // A path may stand in several tallies: counts of 3 and 4 become one entry of 7, with the stamp
  // of the earliest, which the sort put first.
  for (Entry* entry : all) {
    const uint64_t hash = TextIndex::Hash(entry->item.path, static_cast<std::size_t>(entry->item.rule));
    const std::optional<std::size_t> seen = index.Find(
        hash, [&](std::size_t i) { return taken[i].rule == entry->item.rule && taken[i].path == entry->item.path; });
    if (seen) {
      taken[*seen].count += entry->item.count;
    } else {
      index.Insert(hash, taken.size());
      taken.push_back(std::move(entry->item));
    }
  }
  tallies_.clear();
  return taken;
}
