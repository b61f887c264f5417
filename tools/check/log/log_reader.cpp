// The host's log read a block at a time.
#include "log/log_reader.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "log/log_files.h"

namespace {

// Bytes read after the `kept` ones already at the front of `text`, `remaining` at most.
std::size_t ReadAfter(std::istream& in, std::vector<char>& text, std::size_t kept, std::uint64_t& remaining) {
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(text.size() - kept, remaining));
  if (wanted == 0) {
    return 0;
  }
  in.read(text.data() + kept, static_cast<std::streamsize>(wanted));
  const auto got = static_cast<std::size_t>(in.gcount());
  remaining -= got;
  return got;
}

}  // namespace

void LogReader::ReadStream(std::istream& in, const std::string& name, std::optional<std::uint64_t> size) {
  read.push_back(name);
  if (LogStartOf(name) != file_) {
    // Another file is another server start, or another server: nothing carries over. The older parts of one
    // start's file (NAME.1.log to NAME.5.log) are the same start.
    Settle();
    file_ = LogStartOf(name);
    unclaimed_.reset();
    current_.reset();
    first_of_file_ = loads.size();
    last_time_.clear();
    last_stamp_.clear();
  }
  LogScanner scanner(threads, least_part);
  std::uint64_t remaining = size.value_or(std::numeric_limits<std::uint64_t>::max());
  // A byte more than the file, so that its last line is seen whole in one block.
  std::vector<char> text(
      std::max<std::size_t>(static_cast<std::size_t>(std::min<std::uint64_t>(block, size ? *size + 1 : block)), 1));
  std::vector<char> spare;
  std::size_t kept = 0;              // a line's start, carried from the block before
  std::optional<std::size_t> ahead;  // what was read while the block before was scanned
  bool passing = false;              // inside a line longer than a line may be, already told: passed over to its end
  std::size_t number = 0;
  // A log whose lines end in CR alone would read as one line and show nothing, a false all-clear: its first line
  // ends (within a line's longest) tell it.
  std::size_t looked = 0;
  bool line_feed = false;
  bool carriage_return = false;
  const auto cr_alone = [&] {
    if (!line_feed && carriage_return) {
      throw std::runtime_error("the log " + name +
                               " ends its lines with CR alone, as no host writes a log (the host ends them with CR and "
                               "LF): convert its line ends first (for example tr '\\r' '\\n')");
    }
  };
  for (;;) {
    const std::size_t got = ahead ? *ahead : in ? ReadAfter(in, text, kept, remaining) : 0;
    ahead.reset();
    if (got == 0) {
      break;
    }
    if (!line_feed && looked <= kMaxLine) {
      const std::string_view fresh(text.data() + kept, std::min(got, kMaxLine + 1 - looked));
      line_feed = fresh.find('\n') != std::string_view::npos;
      carriage_return = carriage_return || fresh.find('\r') != std::string_view::npos;
      looked += fresh.size();
      if (looked > kMaxLine) {
        cr_alone();
      }
    }
    const std::string_view filled(text.data(), kept + got);
    std::size_t from = 0;
    if (passing) {
      const std::size_t newline = filled.find('\n');
      if (newline == std::string_view::npos) {
        kept = 0;
        continue;
      }
      passing = false;
      from = newline + 1;
    }
    const std::size_t last = filled.rfind('\n');
    const std::size_t whole = last == std::string_view::npos || last < from ? from : last + 1;
    kept = filled.size() - whole;
    if (kept == text.size() && text.size() <= kMaxLine) {
      text.resize(std::min(text.size() * 2, kMaxLine + 1));  // a line longer than the block, not than a line may be
      continue;
    }
    if (kept == text.size()) {
      Tally(scanner.Take());
      Line(name, ++number, std::string_view(text.data(), text.size()));  // its first block tells it is too long
      passing = true;
      kept = 0;
      continue;
    }
    // The cut line starts the next block, read while this one is scanned.
    spare.resize(text.size());
    std::memcpy(spare.data(), text.data() + whole, kept);
    std::future<std::size_t> reading;
    if (threads > 1 && in && remaining > 0) {
      try {
        reading = std::async(std::launch::async,
                             [&in, &spare, kept, &remaining] { return ReadAfter(in, spare, kept, remaining); });
      } catch (const std::system_error&) {
        // no thread to read on: read after the scan
      }
    }
    const LogScanner::Block scanned = scanner.Scan(filled.substr(from, whole - from));
    if (scanned.parts.empty()) {
      lines += scanned.lines;
      plugin_lines += scanned.plugin_lines;
      number += scanned.lines;
    } else {
      Tally(scanner.Take());
      for (const LogPart& part : scanned.parts) {
        for (std::size_t k = 0; k < part.events.size(); ++k) {
          for (const ItemCount& item : part.runs[k]) {
            Count(item);
          }
          const LogPart::Event& event = part.events[k];
          Line(name, number + event.line, event.text);
        }
        for (const ItemCount& item : part.runs.back()) {
          Count(item);
        }
        lines += part.lines - part.events.size();
        plugin_lines += part.plugin_lines;
        number += part.lines;
      }
    }
    if (reading.valid()) {
      ahead = reading.get();
    }
    std::swap(text, spare);
  }
  cr_alone();
  Tally(scanner.Take());
  if (kept > 0 && !passing) {
    Line(name, ++number, std::string_view(text.data(), kept));
  }
  if (in.bad()) {
    throw std::runtime_error("the log " + name + " could not be read to its end");
  }
}

void LogReader::Line(const std::string& name, std::size_t number, std::string_view text) {
  using Kind = LogLineRead::Kind;
  ++lines;
  const LogLineRead line = ReadLogLine(text);
  if (line.kind != Kind::Odd && line.kind != Kind::TooLong && line.kind != Kind::Blank) {
    TimeOf(name, number, line.parts.stamp);
  }
  const std::optional<std::size_t> ended = std::exchange(ended_, std::nullopt);
  ended_ = line.kind == Kind::Odd ? ended : std::nullopt;
  switch (line.kind) {
    case Kind::Blank:
    case Kind::Other: return;
    case Kind::TooLong: Odd(name, number, "longer than " + std::to_string(kMaxLine) + " bytes"); return;
    case Kind::Odd:
      // The host's critical message holds a newline: its second line stands alone, with no pattern before it.
      if (ended_ && hostkit::ContinuesMissingName(line.parts.message)) {
        loads[*ended_].ended.append(" ").append(line.parts.message);
        ended_.reset();
        return;
      }
      Odd(name, number, Quoted(std::string(line.parts.message.substr(0, 120))));
      return;
    case Kind::PluginStart:
    case Kind::Host: HostLine(line); return;
    case Kind::Load: {
      ++plugin_lines;
      Settle();
      // A reload never installs or removes the detour: it stays as the start of the same file left it, whether the
      // reload loads its file or fails (a failed reload writes no line about the detour).
      const bool detour = current_ ? loads[*current_].detour : true;
      if (updating_ && current_) {
        // The update unloaded the plugin before it started the new one.
        loads[*current_].unloaded = std::string(line.parts.stamp);
      }
      unclaimed_ = loads.size();
      current_ = loads.size();
      LoadSeen& seen = loads.emplace_back();
      seen.file = name;
      seen.stamp = std::string(line.parts.stamp);
      seen.outcome = *line.outcome;
      seen.line = std::string(line.parts.message);
      seen.detour = updating_ ? false : detour;
      if (updating_) {
        loads.back().how = LoadHow::Update;
        loads.back().at_start = true;
      }
      return;
    }
    case Kind::Detour:
      ++plugin_lines;
      if (*line.detour == DetourLine::Refused && unclaimed_) {
        loads[*unclaimed_].refused = true;
      } else if (*line.detour == DetourLine::NotInstalled && current_) {
        loads[*current_].detour = false;
      }
      return;
    case Kind::Item:
      ++plugin_lines;
      Count({line.item->path, line.item->rule, line.parts.stamp, 1});
      return;
    case Kind::Plugin: ++plugin_lines; return;
  }
}

void LogReader::End() {
  Settle();
  next_of_start.assign(loads.size(), kNoLoad);
  std::map<std::string, std::size_t> later;  // each start's earliest load after the one at hand
  for (std::size_t i = loads.size(); i-- > 0;) {
    std::size_t& next = later.try_emplace(LogStartOf(loads[i].file), kNoLoad).first->second;
    next_of_start[i] = next;
    next = i;
  }
}

void LogReader::TimeOf(const std::string& name, std::size_t number, std::string_view stamp) {
  // MM/DD/YY HH:MM, compared as YYMMDDhhmm.
  std::string time;
  for (const std::size_t at : {6U, 7U, 0U, 1U, 3U, 4U, 9U, 10U, 12U, 13U}) {
    time.push_back(stamp[at]);
  }
  if (!last_time_.empty() && time < last_time_) {
    if (++backwards == 1) {
      first_backwards = name + ":" + std::to_string(number) + ": " + std::string(stamp) + " after " + last_stamp_;
    }
    return;
  }
  last_time_ = std::move(time);
  last_stamp_ = std::string(stamp);
}

const char* LoadHowName(LoadHow how) {
  switch (how) {
    case LoadHow::Start: return "start";
    case LoadHow::Update: return "update";
    case LoadHow::CommandLoad: return "plugins.load";
    case LoadHow::Reload: break;
  }
  return "reload";
}

std::string LoadStateWords(const LoadSeen& seen) {
  std::string words = seen.detour ? "the detour in place" : "no detour in place: no item judged";
  if (seen.at_start && !seen.tracked && seen.ended.empty()) {
    words +=
        ", untracked by the host (its start threw: no update or plugins.unload reaches it until plugins.load "
        "starts it again)";
  }
  if (!seen.unloaded.empty()) {
    words += ", unloaded by the host at " + seen.unloaded;
  }
  if (!seen.ended.empty()) {
    words += ", then the host ended the process: " + seen.ended;
  }
  return words;
}

void LogReader::HostLine(const LogLineRead& line) {
  using Event = hostkit::HostEvent::Kind;
  const Event event = line.host ? line.host->kind : Event::Started;
  // The plugin's start that the host's line is about: its load line came first, inside Plugin_Init.
  const auto claim = [&](LoadHow how, bool recorded) {
    if (!unclaimed_) {
      return;
    }
    LoadSeen& seen = loads[*unclaimed_];
    seen.at_start = true;
    seen.how = seen.how == LoadHow::Update ? LoadHow::Update : how;
    seen.tracked = recorded;
    // A start that threw installed nothing, and one that returned installed the detour unless it was refused; either
    // finds a detour still in place that an earlier start of the same process left (the plugin installs it once).
    const std::size_t at = *unclaimed_;
    const bool inherited =
        at > first_of_file_ && loads[at - 1].detour && loads[at - 1].unloaded.empty() && loads[at - 1].ended.empty();
    seen.detour = seen.outcome == LoadOutcome::Failed ? inherited : !seen.refused || inherited;
    unclaimed_.reset();
    updating_ = false;
  };
  switch (event) {
    case Event::Started: claim(LoadHow::Start, true); return;
    case Event::Updated: claim(LoadHow::Update, true); return;
    case Event::CommandLoaded: claim(LoadHow::CommandLoad, true); return;
    case Event::StartFailed: claim(LoadHow::Start, false); return;
    case Event::UpdateFailed: claim(LoadHow::Update, false); return;
    case Event::LoadFailed: claim(LoadHow::CommandLoad, false); return;
    case Event::SavingWorld: updating_ = true; return;
    case Event::CommandUnloaded:
      if (current_) {
        loads[*current_].unloaded = std::string(line.parts.stamp);
      }
      return;
    case Event::MissingName:
      // A start under way when the host ended the process: the plugin asked for the name while it installed.
      if (unclaimed_) {
        LoadSeen& seen = loads[*unclaimed_];
        seen.at_start = true;
        seen.how = updating_ ? LoadHow::Update : *unclaimed_ == first_of_file_ ? LoadHow::Start : LoadHow::CommandLoad;
        seen.detour = false;
        seen.tracked = false;
        unclaimed_.reset();
      }
      if (current_) {
        loads[*current_].ended = std::string(line.parts.message);
        ended_ = *current_;
      }
      return;
    case Event::UnloadFailed:
    case Event::InfoField:
    case Event::AllLoaded:
    case Event::UpdatePending: return;
  }
}

void LogReader::Tally(const std::vector<LogScanner::Tallied>& tallied) {
  for (const LogScanner::Tallied& item : tallied) {
    Count({item.path, item.rule, item.stamp, item.count});
  }
}

void LogReader::Count(const ItemCount& item) {
  // Another server's log, read before, never decided this one's items.
  const std::size_t load = current_.value_or(kNoLoad);
  const uint64_t hash = TextIndex::Hash(item.path, static_cast<std::size_t>(item.rule));
  std::optional<std::size_t> at = decision_at.Find(
      hash, [&](std::size_t i) { return decisions[i].rule == item.rule && decisions[i].path == item.path; });
  if (!at) {
    at = decisions.size();
    decision_at.Insert(hash, *at);
    decisions.push_back({load, std::string(item.path), item.rule, std::string(item.stamp), 0, 1, load});
  }
  Decision& decision = decisions[*at];
  decision.count += item.count;
  if (decision.last_load != load) {
    ++decision.loads;
    decision.last_load = load;
  }
}
